# Run by the install when it strips (`cmake --install --strip`, and so the packages): the
# debugging sections out of the static libraries too, and the compiler's notes out of every
# binary, as Debian's own packages have them. GLIMO_STRIP_FILES names the files under the prefix.
if(CMAKE_INSTALL_DO_STRIP)
  foreach(file ${GLIMO_STRIP_FILES})
    file(GLOB found "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${file}")
    foreach(path ${found})
      if(path MATCHES "\\.a$")
        execute_process(COMMAND ${GLIMO_STRIP} --strip-debug --remove-section=.comment --remove-section=.note
                                --enable-deterministic-archives ${path} COMMAND_ERROR_IS_FATAL ANY)
      else()
        execute_process(COMMAND ${GLIMO_STRIP} --remove-section=.comment --remove-section=.note ${path}
                        COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endforeach()
  endforeach()
endif()
