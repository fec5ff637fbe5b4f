# Options de compilation communes à tout notre code.
if(TAVELIN_SANITIZERS)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

function(tavelin_options cible)
  target_compile_options(${cible} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers -Wshadow
                                          -Wnon-virtual-dtor -Woverloaded-virtual -Wsuggest-override)
  if(TAVELIN_WERROR)
    target_compile_options(${cible} PRIVATE -Werror)
  endif()
endfunction()

# Le code de l'application : pas de texte converti en silence depuis un const char*, pas de
# mots-clés nus de Qt (signals, slots, emit), pas de conversion rétrécissante dans un connect.
function(tavelin_options_application cible)
  tavelin_options(${cible})
  target_compile_definitions(${cible} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_KEYWORDS
                                              QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
endfunction()
