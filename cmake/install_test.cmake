# The test of the install: into an empty prefix, the example built out of the tree against it.
add_executable(test_install tests/install/install_test.cpp)
target_link_libraries(test_install PRIVATE PNG::PNG GTest::gtest GTest::gtest_main)
target_include_directories(test_install PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(test_install PRIVATE GLIMO_BUILD_DIR="${CMAKE_BINARY_DIR}" GLIMO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                           GLIMO_CXX_COMPILER="${CMAKE_CXX_COMPILER}")
add_dependencies(test_install glimo glimo_video dorp_mod gallery_data)
gtest_discover_tests(test_install DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
