// Fixture of the unnamed-namespace check: every name below is also defined by second.cpp.
#include <string>

namespace {
struct RowDef {
    int parent;
};
enum Kind { Header, Check };
constexpr int kLimit = 3, kOther = 4;
int leadingNumber(const std::string& text) { return text.empty() ? 0 : 1; }
const char* kText = "namespace { int notAName; }";
// namespace { int commentedOut; }
} // namespace

namespace named {
namespace {
int helper() { return 1; }
} // namespace
} // namespace named

namespace {
struct Own {
};
void PrintTo(const Own&, std::ostream*) {}
} // namespace

int visible() { return 0; }
