# Options de compilation communes à tout notre code.
if(TAVELIN_SANITIZERS)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

function(tavelin_options cible)
  target_compile_options(${cible} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  # Un en-tête nouveau venu d'un glob doit relancer moc sans reconfiguration manuelle.
  get_target_property(sources_cible ${cible} SOURCES)
  if(sources_cible)
    list(FILTER sources_cible INCLUDE REGEX "\\.h$")
    set_property(TARGET ${cible} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS ${sources_cible})
  endif()
  if(TAVELIN_WERROR)
    target_compile_options(${cible} PRIVATE -Werror)
  endif()
endfunction()
