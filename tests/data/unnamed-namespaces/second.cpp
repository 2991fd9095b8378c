// Fixture of the unnamed-namespace check: the names first.cpp defines, in other forms.
#include <optional>
#include <string>

namespace {
using RowDef = int;
enum class Mode { Header };
int Check = 0;
bool kOther() { return true; }
std::optional<int> leadingNumber(const std::string& text, int base) { return base; }
} // namespace

namespace named::inner {
int helper() { return 2; }
} // namespace named::inner

namespace named {
namespace {
template <typename T>
T helper(T v)
{
    return v;
}
} // namespace
} // namespace named

namespace {
struct Mine {
};
void PrintTo(const Mine&, std::ostream*) {}
struct kText {
};
int notAName = 0;
int commentedOut = 0;
} // namespace

int visible();
