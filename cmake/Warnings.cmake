# Strict warnings for every target of the project; third-party code is built without them.
add_library(tavrin_warnings INTERFACE)
target_compile_options(tavrin_warnings INTERFACE
  -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion -Wformat=2 -Wundef
  -Wcast-qual -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
if(TAVRIN_WERROR)
  target_compile_options(tavrin_warnings INTERFACE -Werror)
endif()

# The shipped programs: no exceptions, no RTTI.
add_library(tavrin_product INTERFACE)
target_link_libraries(tavrin_product INTERFACE tavrin_warnings)
target_compile_options(tavrin_product INTERFACE -fno-exceptions -fno-rtti)

if(WIN32)
  # Each .exe runs on a clean Windows: no libgcc/libstdc++/winpthread DLLs beside it.
  target_link_options(tavrin_product INTERFACE -static -static-libgcc -static-libstdc++)
  target_compile_definitions(tavrin_product INTERFACE
    WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501 WINVER=0x0501 _WIN32_IE=0x0600)
endif()

if(TAVRIN_SANITIZE)
  set(TAVRIN_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${TAVRIN_SANITIZER_FLAGS})
  add_link_options(${TAVRIN_SANITIZER_FLAGS})
endif()
