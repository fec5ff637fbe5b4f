# Disposition du paquet Windows (cmake --install … --prefix build/windows/Tavelin) :
#   tavelin.exe, tavelin_moteur.dll, les quatre greffons, les DLL de Qt et de mingw, qt.conf ;
#   plugins\ (platforms, styles, tls, imageformats) ;
#   data\ : app.so, assets\, translations\qtbase_fr.qm.
set(qt_bin ${TAVELIN_PREFIXE_WINDOWS}/bin)
set(qt_greffons ${TAVELIN_PREFIXE_WINDOWS}/plugins)

install(TARGETS tavelin tavelin_fichiers tavelin_stockage_securise tavelin_impression tavelin_ouverture
        RUNTIME DESTINATION .)
install(TARGETS tavelin_moteur_qt RUNTIME DESTINATION .)
install(TARGETS app RUNTIME DESTINATION data LIBRARY DESTINATION data)
install(DIRECTORY DESTINATION data/assets)

foreach(module Core Gui Widgets Network PrintSupport)
  install(FILES ${qt_bin}/Qt6${module}.dll DESTINATION .)
endforeach()
install(FILES ${qt_greffons}/platforms/qwindows.dll DESTINATION plugins/platforms)
install(DIRECTORY ${qt_greffons}/styles ${qt_greffons}/tls ${qt_greffons}/imageformats DESTINATION plugins
        FILES_MATCHING PATTERN "*.dll")

# Exécution de mingw (threads posix) : celle du compilateur qui a construit Qt.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll OUTPUT_VARIABLE dll_stdcxx
                OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll OUTPUT_VARIABLE dll_gcc
                OUTPUT_STRIP_TRAILING_WHITESPACE)
find_file(dll_winpthread libwinpthread-1.dll PATHS /usr/x86_64-w64-mingw32/lib NO_DEFAULT_PATH REQUIRED)
install(FILES ${dll_stdcxx} ${dll_gcc} ${dll_winpthread} DESTINATION .)

# Les textes français de Qt : le fichier de traduction ne dépend pas de la plate-forme.
install(FILES ${TAVELIN_TRADUCTIONS_QT}/qtbase_fr.qm DESTINATION data/translations)
file(WRITE ${CMAKE_BINARY_DIR}/qt.conf "[Paths]\nPrefix=.\nPlugins=plugins\nTranslations=data/translations\n")
install(FILES ${CMAKE_BINARY_DIR}/qt.conf DESTINATION .)
