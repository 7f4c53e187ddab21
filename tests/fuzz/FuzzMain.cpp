// The fuzz tests run under a memory ceiling, so that an allocation of a
// declared size beyond the limits fails the run: an address space of one
// gigabyte (four times what the largest picture allowed needs at once, far
// below a decoded hour of sound), or under the address sanitizer (which
// reserves far more address space than it uses) ASan's largest allocation,
// set where the tests are registered.
#include <gtest/gtest.h>

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define KORVELL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVELL_ASAN 1
#endif
#endif

int main(int argc, char** argv) {
#if !defined(KORVELL_ASAN)
    const rlim_t ceiling = rlim_t{1} << 30;
    const rlimit limit{ceiling, ceiling};
    setrlimit(RLIMIT_AS, &limit);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
