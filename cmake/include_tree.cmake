# The public headers as a program includes them, <glimo/add2/vgamax.h>, in the build as once
# installed: GLIMO_INCLUDE_DIR/glimo/ holds a link to each layer's folder of the source (and the
# generated version.h, which the main build writes there). The headers include each other
# relative to themselves ("bus.h", "../pc/bus.h"), so that a program's own folders are never
# searched for them, here or installed.
set(GLIMO_INCLUDE_DIR ${CMAKE_BINARY_DIR}/include)
get_filename_component(glimo_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
file(MAKE_DIRECTORY ${GLIMO_INCLUDE_DIR}/glimo)
foreach(folder pc add2 modkit app)
  file(CREATE_LINK ${glimo_root}/${folder} ${GLIMO_INCLUDE_DIR}/glimo/${folder} SYMBOLIC)
endforeach()
