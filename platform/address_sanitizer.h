// WIREKIT_UNDER_ASAN is defined when this translation unit is built with
// AddressSanitizer (GCC and Clang spell the test differently). The sanitizer
// reserves terabytes of address space for its shadow and uses several times
// the memory of a normal build, so limits and bounds on memory skip it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define WIREKIT_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WIREKIT_UNDER_ASAN 1
#endif
#endif
