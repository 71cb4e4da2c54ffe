# The installed library: the public headers of the modelled PC, the drawing library, the music
# kit and the run under include/glimo/, their static libraries under lib/, a CMake package
# (find_package(glimo): glimo::glimo, everything a program links, and a target a layer) and a
# pkg-config file, beside the programs, the video module and the data files.
include(CMakePackageConfigHelpers)

# Only what a program includes; the library's insides (add2/cell_order.h, text_cell.h), the
# machine's (pc/bios.h, machine_state.h, port_trace.h, sound.h) and the host's stay private.
set(GLIMO_PUBLIC_HEADERS
    pc/bus.h pc/data_files.h pc/dos.h pc/frame.h pc/machine.h pc/program.h pc/vga.h pc/vga_regs.h
    add2/shapes.h add2/text.h add2/timer.h add2/vector.h add2/vgamax.h
    modkit/modkit.h
    app/session.h)
foreach(header ${GLIMO_PUBLIC_HEADERS})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${CMAKE_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/glimo/${folder})
endforeach()

# The run and what it links; the show's library only while the run still calls the show.
set(GLIMO_INSTALLED_LIBRARIES glimo_app glimo_host glimo_modkit glimo_add2 glimo_pc)
get_target_property(GLIMO_APP_LINKS glimo_app LINK_LIBRARIES)
if("glimo_show" IN_LIST GLIMO_APP_LINKS)
  list(INSERT GLIMO_INSTALLED_LIBRARIES 1 glimo_show)
endif()
add_library(glimo_everything INTERFACE)
target_link_libraries(glimo_everything INTERFACE glimo_app glimo_add2 glimo_modkit)
set_target_properties(glimo_everything PROPERTIES EXPORT_NAME glimo)
foreach(lib ${GLIMO_INSTALLED_LIBRARIES})
  string(REPLACE "glimo_" "" name ${lib})
  set_target_properties(${lib} PROPERTIES EXPORT_NAME ${name})
endforeach()
install(TARGETS ${GLIMO_INSTALLED_LIBRARIES} glimo_everything EXPORT glimoTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/glimo)
install(EXPORT glimoTargets NAMESPACE glimo:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/glimo)

set(GLIMO_CONFIG_DIR ${CMAKE_BINARY_DIR}/package)
configure_file(${CMAKE_SOURCE_DIR}/cmake/glimoConfig.cmake.in ${GLIMO_CONFIG_DIR}/glimoConfig.cmake @ONLY)
write_basic_package_version_file(${GLIMO_CONFIG_DIR}/glimoConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${GLIMO_CONFIG_DIR}/glimoConfig.cmake ${GLIMO_CONFIG_DIR}/glimoConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/glimo)

# pkg-config: the libraries in link order, the host's own dependencies by their pkg-config names.
list(TRANSFORM GLIMO_INSTALLED_LIBRARIES PREPEND "-l" OUTPUT_VARIABLE GLIMO_PC_LIBS)
list(JOIN GLIMO_PC_LIBS " " GLIMO_PC_LIBS)
configure_file(${CMAKE_SOURCE_DIR}/cmake/glimo.pc.in ${GLIMO_CONFIG_DIR}/glimo.pc @ONLY)
install(FILES ${GLIMO_CONFIG_DIR}/glimo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
