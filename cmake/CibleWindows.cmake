# Paquet Windows : bibliothèque de l'application, couche Qt du moteur, programme et greffons,
# compilés avec mingw-w64 (threads posix) contre le Qt pour Windows construit par
# scripts/construire-windows (préfixe dans TAVELIN_PREFIXE_WINDOWS). Les outils de Qt (moc,
# rcc, uic) sont ceux de l'hôte, de la même version.
if(NOT CMAKE_CROSSCOMPILING OR NOT WIN32)
  message(FATAL_ERROR "TAVELIN_CIBLE_WINDOWS demande la chaîne cmake/mingw-w64-posix.cmake")
endif()
if(NOT DEFINED ENV{TAVELIN_PREFIXE_WINDOWS})
  message(FATAL_ERROR "TAVELIN_PREFIXE_WINDOWS : préfixe des dépendances Windows (scripts/construire-windows)")
endif()
set(TAVELIN_PREFIXE_WINDOWS $ENV{TAVELIN_PREFIXE_WINDOWS})
set(TAVELIN_ICONES_PNG "" CACHE PATH "Icônes rendues d'avance en PNG (scripts/construire-windows)")
set(TAVELIN_TRADUCTIONS_QT "/usr/share/qt6/translations" CACHE PATH "Dossier de qtbase_fr.qm")

set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Network Gui Widgets PrintSupport)

# QCoro : seules ses attentes de tâche et de signal servent, et elles tiennent dans ses en-têtes.
add_library(QCoro6::Core INTERFACE IMPORTED)
set_target_properties(QCoro6::Core PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                                              "/usr/include/qcoro6;/usr/include/qcoro6/qcoro")
target_compile_options(QCoro6::Core INTERFACE -fcoroutines)
add_library(QCoro6::Network INTERFACE IMPORTED)
set_target_properties(QCoro6::Network PROPERTIES INTERFACE_LINK_LIBRARIES QCoro6::Core)

# nlohmann::json, en-têtes seuls : un dossier à lui, jamais /usr/include entier.
set(entetes_json ${CMAKE_BINARY_DIR}/entetes-hote)
file(MAKE_DIRECTORY ${entetes_json})
file(CREATE_LINK /usr/include/nlohmann ${entetes_json}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${entetes_json})

# simdjson : l'amalgame compilé en bibliothèque statique par scripts/construire-windows.
add_library(simdjson::simdjson STATIC IMPORTED)
set_target_properties(simdjson::simdjson PROPERTIES IMPORTED_LOCATION ${TAVELIN_PREFIXE_WINDOWS}/lib/libsimdjson.a
                                                    INTERFACE_INCLUDE_DIRECTORIES ${TAVELIN_PREFIXE_WINDOWS}/include)

include(cmake/Options.cmake)
# zint liée statiquement, comme libsodium : une DLL de moins à livrer.
set(ZINT_LIBRARY ${TAVELIN_PREFIXE_WINDOWS}/lib/libzint-static.a CACHE FILEPATH "libzint pour Windows")
add_subdirectory(app)

# La bibliothèque de l'application se charge sous le nom que le programme attend : data\app.so.
set_target_properties(app PROPERTIES OUTPUT_NAME app PREFIX "" SUFFIX ".so")
# Sur l'interface des dépendances du noyau, pour que chaque couche d'écrans les reçoive aussi.
target_compile_definitions(tavelin_noyau_dependances INTERFACE UNICODE _UNICODE NOMINMAX)
get_target_property(sources_kit tavelin_kit SOURCES)
list(FILTER sources_kit EXCLUDE REGEX "/ui/services_fichiers_impression\\.cpp$")
set_target_properties(tavelin_kit PROPERTIES SOURCES "${sources_kit}")
target_compile_definitions(tavelin_kit PRIVATE TAVELIN_ICONES_PNG)
file(GLOB sources_windows CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/windows/*.cpp ${CMAKE_SOURCE_DIR}/app/windows/*.h)
target_sources(app PRIVATE ${sources_windows} ${CMAKE_SOURCE_DIR}/plugins/stockage/stockage_securise_parties.cpp)
target_include_directories(app PRIVATE ${CMAKE_SOURCE_DIR}/plugins/stockage ${CMAKE_SOURCE_DIR}/runner/windows)
# libsodium est liée statiquement : ses en-têtes ne doivent pas attendre une DLL.
target_compile_definitions(app PRIVATE TAVELIN_ICONES_PNG SODIUM_STATIC)
target_link_libraries(app PRIVATE advapi32 ole32 shell32)
target_link_options(app PRIVATE -static-libgcc)

if(NOT TAVELIN_ICONES_PNG OR NOT IS_DIRECTORY ${TAVELIN_ICONES_PNG})
  message(FATAL_ERROR "TAVELIN_ICONES_PNG : dossier des icônes rendues en PNG")
endif()
file(GLOB icones_png ${TAVELIN_ICONES_PNG}/*.png)
qt_add_resources(app "icones" PREFIX "/icones" BASE ${TAVELIN_ICONES_PNG} FILES ${icones_png})

# Programme, couche Qt du moteur, greffons et essais Win32 : le projet croisé du programme.
set(TAVELIN_WINDOWS_QT ON)
set(TAVELIN_QT_WINDOWS ${TAVELIN_PREFIXE_WINDOWS})
set(TAVELIN_ESSAIS_WIN32 ${CMAKE_SOURCE_DIR}/tests/runner-windows/win32)
set(TAVELIN_VERSION ${PROJECT_VERSION})
add_subdirectory(runner/windows/croise runner-windows)

include(cmake/PaquetWindows.cmake)
