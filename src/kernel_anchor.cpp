// Keeps the kernel library non-empty while a subsystem has no sources yet.
namespace { [[maybe_unused]] int kernel_anchor = 0; }
