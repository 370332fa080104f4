# Compile flags shared by every target of the project.
add_library(tavorel_drapeaux INTERFACE)
target_compile_options(tavorel_drapeaux INTERFACE -Wall -Wextra)
target_compile_definitions(tavorel_drapeaux INTERFACE
  QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER QT_NO_KEYWORDS)
if(TAVOREL_WERROR)
  target_compile_options(tavorel_drapeaux INTERFACE -Werror)
endif()
if(TAVOREL_SANITIZE)
  # UBSan without its checks of the dynamic type, of null and of alignment: they made half of the
  # compile time of a sanitized build, null dereferences stop under AddressSanitizer anyway and
  # x86 does not fault on misaligned access.
  target_compile_options(tavorel_drapeaux INTERFACE
    -fsanitize=address,undefined -fno-sanitize=vptr,null,alignment
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(tavorel_drapeaux INTERFACE -fsanitize=address,undefined)
endif()

# The GNU linker takes most of a test build once the compiler cache is warm (hundreds of test
# programs over sanitized shared libraries); lld links the same programs several times faster.
find_program(TAVOREL_LLD ld.lld)
if(TAVOREL_LLD)
  target_link_options(tavorel_drapeaux INTERFACE -fuse-ld=lld)
endif()

# Sources of a target are the .cpp/.h files of its folders; adding a file needs no CMake edit.
function(tavorel_sources cible)
  foreach(dossier IN LISTS ARGN)
    file(GLOB fichiers CONFIGURE_DEPENDS
      "${dossier}/*.cpp" "${dossier}/*.h")
    target_sources(${cible} PRIVATE ${fichiers})
  endforeach()
endfunction()

# One library per folder of the application. tavorel_bibliotheque(<dossier> DEPEND <libs>...)
# makes Tavorel<Dossier> from Tavorel/<dossier>/, public over the libraries its files may
# include; its files include each other's headers as "<dossier>/Type.h". The folders and their
# dependencies are recorded so that the inclusion test holds every file to this graph.
function(tavorel_bibliotheque dossier)
  cmake_parse_arguments(A "" "" "DEPEND;PRIVE" ${ARGN})
  tavorel_nom_bibliotheque(${dossier} cible)
  add_library(${cible})
  tavorel_sources(${cible} ${CMAKE_CURRENT_SOURCE_DIR}/${dossier})
  target_include_directories(${cible} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${cible} PUBLIC ${A_DEPEND} PRIVATE tavorel_drapeaux ${A_PRIVE})
  target_precompile_headers(${cible} REUSE_FROM tavorel_pch_ihm)
  if(TAVOREL_UNITE)
    # Eight files a unit: the headers they share are read once. In one unit, a coroutine over a
    # type of a file's anonymous namespace trips GCC's subobject-linkage warning for nothing.
    set_target_properties(${cible} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    target_compile_options(${cible} PRIVATE -Wno-subobject-linkage)
  endif()
  tavorel_noter_dependances(${dossier} ${A_DEPEND})
endfunction()

# Tavorel + the folder's name with a capital: session -> TavorelSession.
function(tavorel_nom_bibliotheque dossier sortie)
  string(SUBSTRING ${dossier} 0 1 initiale)
  string(SUBSTRING ${dossier} 1 -1 reste)
  string(TOUPPER ${initiale} initiale)
  set(${sortie} Tavorel${initiale}${reste} PARENT_SCOPE)
endfunction()

# Records "<dossier>: <dossiers it depends on>" for the inclusion test.
function(tavorel_noter_dependances dossier)
  set(dossiers "")
  foreach(b IN LISTS ARGN)
    if(b MATCHES "^Tavorel(.+)$")
      string(TOLOWER ${CMAKE_MATCH_1} d)
      list(APPEND dossiers ${d})
    endif()
  endforeach()
  list(JOIN dossiers "," dossiers)
  set_property(GLOBAL APPEND PROPERTY TAVOREL_GRAPHE "${dossier}:${dossiers}")
endfunction()
