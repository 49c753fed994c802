// The blanks that the settings-file and hive readers trim: the same set for both.
#include "platform/runtime/Blanks.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using namespace std::string_view_literals;

// Each row is a string_view literal with the sv suffix, which counts its bytes, so the row that
// begins with NUL is really three bytes long.
TEST(Blanks, TrimsSpaceTabVerticalTabAndFormFeedOnly) {
    struct Row {
        const char* name;
        std::string_view text;
        std::string_view trimmed;
        // Differs from trimmed only where the text begins with blanks: " \t\v\fa b\f\v\t " keeps
        // its first four bytes here and loses just the last four.
        std::string_view trailingTrimmed;
    } rows[] = {
        {"nothing to trim", "a b"sv, "a b"sv, "a b"sv},
        {"every blank", " \t\v\fa b\f\v\t "sv, "a b"sv, " \t\v\fa b"sv},
        {"only blanks", " \t\v\f"sv, ""sv, ""sv},
        {"line ends are not blanks", "\ra\n"sv, "\ra\n"sv, "\ra\n"sv},
        {"NUL and no-break space are not blanks", "\0a\xA0"sv, "\0a\xA0"sv, "\0a\xA0"sv},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(runtime::TrimBlanks(row.text), row.trimmed) << row.name;
        EXPECT_EQ(runtime::TrimTrailingBlanks(row.text), row.trailingTrimmed) << row.name;
    }
}

} // namespace
