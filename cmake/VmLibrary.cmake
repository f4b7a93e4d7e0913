# Shared compile settings for every target of the project.
add_library(vm_options INTERFACE)
target_compile_options(vm_options INTERFACE -Wall -Wextra -Werror -Wno-missing-field-initializers)
target_include_directories(vm_options INTERFACE "${CMAKE_SOURCE_DIR}/src")
# Debug information is kept compressed in objects and programs: the two builds with their tests
# take several gigabytes of disk without it. -pipe keeps the assembler's files out of /tmp.
target_compile_options(vm_options INTERFACE -gz -pipe)
target_link_options(vm_options INTERFACE -gz)
if(VM_SANITIZE)
  target_compile_options(vm_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all
                         -fno-omit-frame-pointer)
  target_compile_definitions(vm_options INTERFACE _GLIBCXX_ASSERTIONS VM_SANITIZE=1)
  target_link_options(vm_options INTERFACE -fsanitize=address,undefined)
endif()

# The fuzz preset instruments every library for libFuzzer, under the same sanitizers.
if(VM_FUZZ)
  # libstdc++ 12's stable sort uses a buffer call that clang 19 calls deprecated.
  target_compile_options(vm_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                         -fno-sanitize-recover=all -fno-omit-frame-pointer
                         -Wno-deprecated-declarations)
  target_link_options(vm_options INTERFACE -fsanitize=address,undefined)
endif()

# vm_library(NAME SOURCES... DEPENDS libs...)
# One static library per layer folder (or per subject folder inside a layer).
# Under the sanitizers each layer is a shared library instead, built once: linked statically, every
# test program would carry its own instrumented copy of all the layers, over 100 MB apiece.
# An installed sanitizer build finds them beside its programs.
if(VM_SANITIZE)
  set(VM_LIBRARY_KIND SHARED)
  set(CMAKE_INSTALL_RPATH "$ORIGIN/../lib")
else()
  set(VM_LIBRARY_KIND STATIC)
endif()
function(vm_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} ${VM_LIBRARY_KIND} ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC vm_options ${ARG_DEPENDS})
  if(VM_LIBRARY_KIND STREQUAL "SHARED")
    install(TARGETS ${name} LIBRARY DESTINATION lib)
  endif()
endfunction()

# vm_test(NAME SOURCES... DEPENDS libs...)
# One GoogleTest executable, registered with CTest test by test.
function(vm_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vm_options ${ARG_DEPENDS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "VM_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data")
endfunction()
