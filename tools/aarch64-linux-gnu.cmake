# Cross build for 64-bit ARM Linux with Debian's cross compiler; the tests run
# under Debian's user-mode emulator, which finds the ARM C and C++ libraries
# under the cross compiler's folder. Used by the test command for the engine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
