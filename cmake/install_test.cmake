# The test of the install: into an empty prefix, the examples built out of the tree against it,
# the headers compiled as a program includes them.
add_executable(test_install tests/install/install_test.cpp)
target_link_libraries(test_install PRIVATE PNG::PNG GTest::gtest GTest::gtest_main)
target_include_directories(test_install PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
# A sanitizer build's libraries need the example built with the same sanitizer.
set(GLIMO_EXAMPLE_FLAGS "")
if(GLIMO_SANITIZE)
  set(GLIMO_EXAMPLE_FLAGS "-fsanitize=address,undefined")
elseif(GLIMO_TSAN)
  set(GLIMO_EXAMPLE_FLAGS "-fsanitize=thread")
endif()
# An install with another libdir is made from a build of its own, configured as this one.
set(GLIMO_LAYOUT_OPTIONS "-DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} -DGLIMO_BENCH=OFF")
foreach(option GLIMO_SANITIZE GLIMO_TSAN)
  string(APPEND GLIMO_LAYOUT_OPTIONS " -D${option}=${${option}}")
endforeach()
target_compile_definitions(test_install PRIVATE GLIMO_BUILD_DIR="${CMAKE_BINARY_DIR}" GLIMO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                           GLIMO_CXX_COMPILER="${CMAKE_CXX_COMPILER}" GLIMO_EXAMPLE_FLAGS="${GLIMO_EXAMPLE_FLAGS}"
                           GLIMO_LAYOUT_OPTIONS="${GLIMO_LAYOUT_OPTIONS}"
                           GLIMO_PROJECT_VERSION="${PROJECT_VERSION}" GLIMO_PROJECT_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
                           GLIMO_PROJECT_VERSION_MINOR=${PROJECT_VERSION_MINOR} GLIMO_PROJECT_VERSION_PATCH=${PROJECT_VERSION_PATCH})
add_dependencies(test_install glimo_package_files)
# One at a time: some share the builds of other libdirs (install-layouts/).
gtest_discover_tests(test_install DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 RESOURCE_LOCK glimo_install_layouts)
