# A cross build cannot run its own tavrtool.exe without Wine, so it builds a host copy of
# tavrtool from the same sources and uses that to make the data files it ships.
include(ExternalProject)
set(TAVRIN_HOST_TOOL_DIR ${CMAKE_BINARY_DIR}/host-tool)
ExternalProject_Add(host_tavrtool
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${TAVRIN_HOST_TOOL_DIR}
  CMAKE_ARGS -G Ninja -DTAVRIN_HOST_TOOL_ONLY=ON -DCMAKE_BUILD_TYPE=Release
             -DTAVRIN_WERROR=${TAVRIN_WERROR}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${TAVRIN_HOST_TOOL_DIR}/tools/tavrtool/tavrtool)
set(TAVRIN_HOST_TAVRTOOL ${TAVRIN_HOST_TOOL_DIR}/tools/tavrtool/tavrtool)
