// Parses arbitrary bytes as JSON and walks the tree through every accessor. Besides crashes,
// checks that name look-up returns the first case-insensitive match and that sibling links
// and indexed access agree.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/formats/Json.h"

namespace {

// Folds only the ASCII letters, so "Ab" equals "aB", while bytes outside A to Z must match
// exactly.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] + 32) : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] + 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

// Visits the tree depth first, following the sibling links and checking each child against the
// indexed and named access of its parent.
void walk(const engine::JsonItem* item, int depth) {
    if (depth > engine::JsonDocument::kMaxDepth + 1) std::abort();
    // The volatile sink keeps the compiler from dropping the numeric reads, whose results are
    // otherwise unused.
    volatile double sink = static_cast<double>(item->asInt()) + static_cast<double>(item->asFloat()) +
                           static_cast<double>(item->asInt64()) + item->asDouble() + item->asBool();
    (void)sink;
    (void)item->asStringView().size();
    size_t index = 0;
    for (const engine::JsonItem* child = item->getChild(); child; child = child->getNext(), ++index) {
        if (item->getAt(index) != child) std::abort();
        if (item->isObject()) {
            // Upper-casing the name makes the look-up depend on case folding. With the keys "ab"
            // and "AB", both visits search for "AB" and must get the "ab" child, since it comes
            // first.
            std::string upper(child->getNameView());
            for (char& c : upper) c = c >= 'a' && c <= 'z' ? char(c - 32) : c;
            // The scan below needs no end check: the current child matches its own upper-cased
            // name, so the loop stops there at the latest.
            const engine::JsonItem* found = item->getItem(upper);
            // The first child whose name matches, by a plain scan.
            const engine::JsonItem* first = item->getChild();
            while (!sameIgnoringCase(first->getNameView(), upper)) first = first->getNext();
            if (found != first) std::abort();
            (void)item->getInt(upper, 0);
            (void)item->getString(upper, "");
            (void)item->getBool(upper, false);
        } else if (child->hasName()) {
            // Only members of an object may carry a name.
            std::abort();
        }
        walk(child, depth + 1);
    }
    // The number of children reached through the links must equal the reported size, which also
    // covers an item with no children.
    if (index != item->getSize()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TAMVO_LOG", "*:S", 1);
    engine::logReloadFilter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto doc = engine::JsonDocument::create(std::string_view(reinterpret_cast<const char*>(data), size));
    // Input the parser refuses is a normal outcome, not a failure.
    if (!doc) return 0;
    walk(doc->getRoot(), 0);
    (void)engine::jsonGetInt(doc->getRoot()->getItem("a"), "b", 1);
    doc->dispose();
    return 0;
}
