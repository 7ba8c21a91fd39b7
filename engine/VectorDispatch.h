#pragma once

/** Whether the engine is built for an x86 processor. Only there does it pick
    wider vector instructions (AVX, AVX2) at run time, after asking the
    processor; every other processor (64-bit ARM, say) runs the portable
    vector forms, which give the same bits.
*/
#if defined (__x86_64__) || defined (__i386__)
 #define KAVREL_X86 1
#else
 #define KAVREL_X86 0
#endif

namespace ostrel
{

/** Whether this processor runs AVX or AVX2 instructions; always false off
    x86. Any thread.
*/
#if KAVREL_X86
inline bool processorHasAvx() noexcept     { __builtin_cpu_init(); return __builtin_cpu_supports ("avx") != 0; }
inline bool processorHasAvx2() noexcept    { __builtin_cpu_init(); return __builtin_cpu_supports ("avx2") != 0; }
#else
inline bool processorHasAvx() noexcept     { return false; }
inline bool processorHasAvx2() noexcept    { return false; }
#endif

} // namespace ostrel
