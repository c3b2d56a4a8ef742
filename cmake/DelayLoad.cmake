# Delay-loaded system libraries: an import library whose functions load the DLL at their
# first call (through the hook in actions/tools_library.cpp, from the system folder only)
# instead of at the program's start, when Windows would look beside the program first.
# tavrin_delay_<name> links in place of <name> for every library of cmake/delayload/.
set(TAVRIN_DELAYLOAD_DIR ${CMAKE_BINARY_DIR}/delayload)
file(MAKE_DIRECTORY ${TAVRIN_DELAYLOAD_DIR})

function(tavrin_delay_import name)
  set(def_source ${CMAKE_SOURCE_DIR}/cmake/delayload/${name}.def)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def_source})
  file(READ ${def_source} def_text)
  set(dlltool_args)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    # 64-bit names carry no stack size.
    string(REGEX REPLACE "@[0-9]+" "" def_text "${def_text}")
  else()
    # The 32-bit symbols keep their stack size; the names looked up in the DLL do not.
    set(dlltool_args --kill-at)
  endif()
  set(lib ${TAVRIN_DELAYLOAD_DIR}/lib${name}_delay.a)
  file(WRITE ${TAVRIN_DELAYLOAD_DIR}/${name}.def "${def_text}")
  # Run in the folder with bare names: dlltool names its symbols after the library's path.
  execute_process(COMMAND ${CMAKE_DLLTOOL} ${dlltool_args} --input-def ${name}.def --output-delaylib lib${name}_delay.a
                          --dllname ${name}.dll
                  WORKING_DIRECTORY ${TAVRIN_DELAYLOAD_DIR}
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dlltool could not make the delay-load library of ${name}.dll: ${errors}")
  endif()
  add_library(tavrin_delay_${name} INTERFACE)
  target_link_libraries(tavrin_delay_${name} INTERFACE ${lib})
endfunction()

tavrin_delay_import(winmm)
tavrin_delay_import(version)
