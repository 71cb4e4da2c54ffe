# The installed library: the public headers of the modelled PC, the drawing library, the music
# kit and the run under include/glimo/ (a program includes <glimo/add2/vgamax.h>), with the
# version in <glimo/version.h>; their static libraries under lib/, a CMake package
# (find_package(glimo): glimo::glimo, everything a program links, and a target a layer) and a
# pkg-config file, beside the programs, the video module and the data files.
include(CMakePackageConfigHelpers)

# Only what a program includes; the library's insides (add2/cell_order.h, text_cell.h), the
# machine's (pc/bios.h, machine_state.h, port_trace.h, sound.h) and the host's stay private.
set(GLIMO_PUBLIC_HEADERS
    pc/bus.h pc/data_files.h pc/dos.h pc/frame.h pc/machine.h pc/program.h pc/vga.h pc/vga_regs.h
    add2/shapes.h add2/text.h add2/timer.h add2/vector.h add2/vgamax.h
    modkit/modkit.h
    app/program.h app/session.h)
foreach(header ${GLIMO_PUBLIC_HEADERS})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${CMAKE_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/glimo/${folder} COMPONENT dev)
endforeach()
install(FILES ${GLIMO_INCLUDE_DIR}/glimo/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/glimo COMPONENT dev)

# A library and every library of this build it links, found from the targets themselves (so a
# layer split into parts is installed whole), each after those that need it.
function(glimo_collect target)
  get_target_property(links ${target} LINK_LIBRARIES)
  if(NOT links)
    set(links "")
  endif()
  foreach(dep ${links})
    if(TARGET ${dep} AND NOT dep IN_LIST GLIMO_SEEN)
      get_target_property(imported ${dep} IMPORTED)
      if(NOT imported)
        list(APPEND GLIMO_SEEN ${dep})
        set(GLIMO_SEEN ${GLIMO_SEEN} PARENT_SCOPE)
        glimo_collect(${dep})
        set(GLIMO_SEEN ${GLIMO_SEEN} PARENT_SCOPE)
        set(GLIMO_ORDER ${GLIMO_ORDER} PARENT_SCOPE)
      endif()
    endif()
  endforeach()
  list(PREPEND GLIMO_ORDER ${target})
  set(GLIMO_ORDER ${GLIMO_ORDER} PARENT_SCOPE)
endfunction()
# What a program links: the run, and the drawing library (which the run itself does not need).
set(GLIMO_SEEN "")
set(GLIMO_ORDER "")
foreach(top glimo_app glimo_add2)
  if(NOT top IN_LIST GLIMO_SEEN)
    list(APPEND GLIMO_SEEN ${top})
    glimo_collect(${top})
  endif()
endforeach()
set(GLIMO_INSTALLED_LIBRARIES ${GLIMO_ORDER})
# In the build the headers are found at the source's root and, as <glimo/...>, in the build's
# include folder; installed, as <glimo/...> under include/.
foreach(lib ${GLIMO_INSTALLED_LIBRARIES})
  get_target_property(dirs ${lib} INTERFACE_INCLUDE_DIRECTORIES)
  if(dirs)
    set(kept "")
    foreach(dir ${dirs})
      if(dir STREQUAL CMAKE_SOURCE_DIR OR dir STREQUAL GLIMO_INCLUDE_DIR)
        list(APPEND kept "$<BUILD_INTERFACE:${dir}>")
      else()
        list(APPEND kept "${dir}")
      endif()
    endforeach()
    set_property(TARGET ${lib} PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${kept}")
  endif()
endforeach()
add_library(glimo_everything INTERFACE)
target_link_libraries(glimo_everything INTERFACE glimo_app glimo_add2 glimo_modkit)
set_target_properties(glimo_everything PROPERTIES EXPORT_NAME glimo)
foreach(lib ${GLIMO_INSTALLED_LIBRARIES})
  string(REPLACE "glimo_" "" name ${lib})
  set_target_properties(${lib} PROPERTIES EXPORT_NAME ${name})
endforeach()
install(TARGETS ${GLIMO_INSTALLED_LIBRARIES} glimo_everything EXPORT glimoTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT glimoTargets NAMESPACE glimo:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/glimo COMPONENT dev)

set(GLIMO_CONFIG_DIR ${CMAKE_BINARY_DIR}/package)
configure_file(${CMAKE_SOURCE_DIR}/cmake/glimoConfig.cmake.in ${GLIMO_CONFIG_DIR}/glimoConfig.cmake @ONLY)
write_basic_package_version_file(${GLIMO_CONFIG_DIR}/glimoConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${GLIMO_CONFIG_DIR}/glimoConfig.cmake ${GLIMO_CONFIG_DIR}/glimoConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/glimo COMPONENT dev)

# pkg-config: the libraries in link order, and what they link (libxmp, libpng) by their
# pkg-config names; SDL2, libchafa and FFmpeg are the program's to load at run time. The
# prefix is found from the file's own place, whatever the libdir (lib, lib64,
# lib/x86_64-linux-gnu), so that a moved prefix or a staged one (DESTDIR) builds as well.
list(TRANSFORM GLIMO_INSTALLED_LIBRARIES PREPEND "-l" OUTPUT_VARIABLE GLIMO_PC_LIBS)
list(JOIN GLIMO_PC_LIBS " " GLIMO_PC_LIBS)
file(RELATIVE_PATH GLIMO_PC_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" GLIMO_PC_PREFIX "${GLIMO_PC_PREFIX}")
file(RELATIVE_PATH GLIMO_PC_INCLUDEDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
file(RELATIVE_PATH GLIMO_PC_LIBDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_LIBDIR})
configure_file(${CMAKE_SOURCE_DIR}/cmake/glimo.pc.in ${GLIMO_CONFIG_DIR}/glimo.pc @ONLY)
install(FILES ${GLIMO_CONFIG_DIR}/glimo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
