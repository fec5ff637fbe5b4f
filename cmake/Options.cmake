# Options de compilation communes à tout notre code.
if(TAVELIN_SANITIZERS)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

function(tavelin_options cible)
  target_compile_options(${cible} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(TAVELIN_WERROR)
    target_compile_options(${cible} PRIVATE -Werror)
  endif()
endfunction()
