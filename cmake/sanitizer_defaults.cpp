// Linked into the program and the test programs of sanitizer builds only.

// Tests that ask for absurd sizes expect a failed allocation, not an abort. The
// system's LLVM library (llvmpipe's shader compiler) frees with another form of
// delete than it allocated with; that is not ours to mend. This compiler's leak
// checker mistakes some dynamic thread-local blocks for an old C library's layout
// and, now and then, crashes at exit while scanning them: it does not follow
// __tls_get_addr.
//
// A program may add options of its own (ZM_EXTRA_SANITIZER_OPTIONS): a helper program
// that limits its address space in the ordinary build cannot do so under the address
// sanitizer (its shadow memory is address space) and names a resident-memory limit
// instead, past which allocations fail as at the address-space limit; a fuzz target
// keeps a smaller quarantine of freed blocks and shorter allocation stacks, so that
// the page faults of cycling through a large quarantine do not dominate its runs.
#ifndef ZM_EXTRA_SANITIZER_OPTIONS
#define ZM_EXTRA_SANITIZER_OPTIONS ""
#endif
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1:alloc_dealloc_mismatch=0:intercept_tls_get_addr=0" ZM_EXTRA_SANITIZER_OPTIONS;
}

// Fontconfig keeps its configuration for the life of the process, the model
// importer keeps some of its state after refusing a broken file, and the window
// system's session-bus connection lives until exit. The software GL driver
// (swrast_dri.so, llvmpipe) keeps blocks of its own, allocated where none of our
// frames are on the stack (about 180 KB after an alpha-tested blended draw), that
// it frees only when the driver is unloaded, which never happens before the leak
// check. Our GL objects are counted by the resource managers' own shut-down checks.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libassimp\nleak:libdbus-1\nleak:swrast_dri.so\n";
}

// The list of suppressions used would otherwise end every run on the terminal,
// where a plain run prints nothing but warnings.
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
