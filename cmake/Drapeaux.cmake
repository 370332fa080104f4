# Compile flags shared by every target of the project.
add_library(tavorel_drapeaux INTERFACE)
target_compile_options(tavorel_drapeaux INTERFACE -Wall -Wextra)
target_compile_definitions(tavorel_drapeaux INTERFACE
  QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER QT_NO_KEYWORDS)
if(TAVOREL_WERROR)
  target_compile_options(tavorel_drapeaux INTERFACE -Werror)
endif()
if(TAVOREL_SANITIZE)
  target_compile_options(tavorel_drapeaux INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(tavorel_drapeaux INTERFACE -fsanitize=address,undefined)
endif()

# Sources of a target are the .cpp/.h files of its folders; adding a file needs no CMake edit.
function(tavorel_sources cible)
  foreach(dossier IN LISTS ARGN)
    file(GLOB fichiers CONFIGURE_DEPENDS
      "${dossier}/*.cpp" "${dossier}/*.h")
    target_sources(${cible} PRIVATE ${fichiers})
  endforeach()
endfunction()
