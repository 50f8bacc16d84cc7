// Keeps the test support library non-empty.
namespace { [[maybe_unused]] int support_anchor = 0; }
