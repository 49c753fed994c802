// Values, arrays with kept contents, and the typed reads of a text file's items.
#include "platform/runtime/Variant.h"
#include "platform/runtime/Array.h"
#include "platform/runtime/FileChannels.h"
#include "platform/runtime/RuntimeError.h"

#include "common/RuntimeErrorOf.h"
#include "common/TempPrefix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using runtime::Variant;

// Unlike Val, which reads a leading number and drops the rest, this accepts the text as a whole or
// gives nullopt. Blanks may surround the number but not split it: "  -3.5\t" is -3.5, while "1 2"
// is no number. An exponent mark or a radix prefix without valid digits refuses the whole text as
// well.
TEST(NumericText, WholeTextMustSpellANumber) {
    struct Row {
        const char* text;
        std::optional<double> number;
    };
    const Row rows[] = {
        {"12", 12.0},
        {"  -3.5\t", -3.5},
        {"+.5", 0.5},
        {"1.", 1.0},
        {"2E3", 2000.0},
        {"2d-1", 0.2},
        {"&H10", 16.0},
        {"&hFFFF", -1.0},
        {"&O17", 15.0},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"--1", std::nullopt},
        {"&H", std::nullopt},
        {"&O8", std::nullopt},
        {"1.2.3", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(runtime::NumericText(row.text), row.number) << '"' << row.text << '"';
    // A number too large for a double is still a number: the optional holds infinity, and the
    // overflow is reported later, by the conversion to a whole number.
    EXPECT_TRUE(std::isinf(*runtime::NumericText("1e999")));
}

// ToNumber converts, while Number and Text just read the field of their own kind: Text of 2.0 is
// "" and not "2", and Number of a text is 0.
TEST(VariantTest, ConversionsByKind) {
    EXPECT_TRUE(Variant().IsEmpty());
    EXPECT_EQ(Variant().ToNumber(), 0.0);
    EXPECT_EQ(Variant(3.5).ToNumber(), 3.5);
    EXPECT_EQ(Variant(std::string(" 7 ")).ToNumber(), 7.0);
    EXPECT_EQ(Variant(std::string("x")).GetKind(), Variant::Kind::Text);
    EXPECT_EQ(Variant(std::string("x")).Number(), 0.0);
    EXPECT_EQ(Variant(2.0).Text(), "");

    struct Row {
        const char* name;
        Variant value;
        // The run-time error code that ToInt32 raises, with 0 for none.
        int error;
        int32_t whole;
    };
    const Row rows[] = {
        {"empty", Variant(), 0, 0},
        {"half to even down", Variant(2.5), 0, 2},
        {"half to even up", Variant(3.5), 0, 4},
        {"negative", Variant(-1.0), 0, -1},
        {"numeric text", Variant(std::string("12")), 0, 12},
        {"text", Variant(std::string("abc")), runtime::ErrTypeMismatch, 0},
        {"empty text", Variant(std::string()), runtime::ErrTypeMismatch, 0},
        {"beyond 32 bits", Variant(2147483648.0), runtime::ErrOverflow, 0},
        {"infinite text", Variant(std::string("1e999")), runtime::ErrOverflow, 0},
    };
    for (const Row& row : rows) {
        // When ToInt32 throws, the assignment does not happen and whole keeps this 0, which is why
        // the failing rows expect 0.
        int32_t whole = 0;
        EXPECT_EQ(ErrorOf([&] { whole = row.value.ToInt32(); }), row.error) << row.name;
        EXPECT_EQ(whole, row.whole) << row.name;
    }
}

// The argument of ResizePreserve is the highest index, not a count: 3 gives the indexes 0 to 3. A
// fresh array has no indexes and reports -1.
TEST(ArrayTest, ResizeKeepsWhatBothRangesShare) {
    runtime::Array<Variant> values;
    EXPECT_EQ(values.UpperBound(), -1) << "no indexes before the first resize";
    EXPECT_EQ(ErrorOf([&] { values(0); }), runtime::ErrSubscriptOutOfRange);

    values.ResizePreserve(3);
    values(1) = Variant(1.0);
    values(3) = Variant(std::string("three"));
    values.ResizePreserve(5);
    EXPECT_EQ(values.UpperBound(), 5);
    EXPECT_EQ(values(1), Variant(1.0));
    EXPECT_EQ(values(3), Variant(std::string("three")));
    EXPECT_TRUE(values(5).IsEmpty());
    values.ResizePreserve(1);
    EXPECT_EQ(values(1), Variant(1.0));
    EXPECT_EQ(ErrorOf([&] { values(2); }), runtime::ErrSubscriptOutOfRange);
    // Index 3 held "three" before the shrink to 1. Growing again must give a new empty element
    // there, not the old content.
    values.ResizePreserve(3);
    EXPECT_TRUE(values(3).IsEmpty()) << "a dropped element does not come back";

    runtime::Array<int16_t> numbers;
    numbers.ResizePreserve(0);
    EXPECT_EQ(numbers(0), 0);
    EXPECT_EQ(ErrorOf([&] { numbers(-1); }), runtime::ErrSubscriptOutOfRange);
}

// A refused resize must change neither the bounds nor the elements, so the checks after the three
// failures look for the state from before them.
TEST(ArrayTest, RefusedResizesLeaveTheArrayAsItWas) {
    runtime::Array<Variant> values;
    values.ResizePreserve(2);
    values(2) = Variant(2.0);
    // As a highest index this asks for one element more than the byte limit holds, because index 0
    // counts too. tooMany - 1 asks for exactly tooMany elements and is accepted. INT32_MAX covers
    // the case where highest index plus one no longer fits in 32 bits.
    const int32_t tooMany = static_cast<int32_t>(runtime::MaxArrayBytes / sizeof(Variant));
    EXPECT_EQ(ErrorOf([&] { values.ResizePreserve(-1); }), runtime::ErrSubscriptOutOfRange);
    EXPECT_EQ(ErrorOf([&] { values.ResizePreserve(tooMany); }), runtime::ErrOutOfMemory);
    EXPECT_EQ(ErrorOf([&] { values.ResizePreserve(INT32_MAX); }), runtime::ErrOutOfMemory);
    EXPECT_EQ(values.UpperBound(), 2);
    EXPECT_EQ(values(2), Variant(2.0));
    EXPECT_EQ(ErrorOf([&] { values.ResizePreserve(tooMany - 1); }), 0) << "the limit itself fits";
}

// Writes a text file on the C: drive of a temporary prefix and reads it back through channel 1.
class TypedReadTest : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::create_directories(m_prefix.DriveC()); }
    // Channels are reached by number and outlive the fixture object, so they are closed here,
    // before m_prefix is destroyed and the next test uses channel 1 again.
    void TearDown() override { runtime::CloseAllFiles(); }
    void Open(const std::string& text) {
        // A test may call Open repeatedly, as the table loop below does, so the channel is freed
        // before it is opened again.
        runtime::CloseFile(1);
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the file is opened for reading. Binary mode keeps \r\n and \n as written.
        std::ofstream(m_prefix.DriveC() / "items.txt", std::ios::binary) << text;
        runtime::OpenForInput(1, "C:\\items.txt");
    }
    TempPrefix m_prefix;
};

// The quotes decide the kind: 7 in quotes stays a text, while a bare 12 or &H10 becomes a number.
// Bare text loses the blanks around it, and a comma inside quotes does not split. Between the
// comma after &H10 and the one before last there is just a line feed, and that counts as one empty
// field.
TEST_F(TypedReadTest, ValuesByHowTheFieldIsWritten) {
    Open("\"a, b\",12,,-1.5e1, plain text ,\"\",\"7\"\r\n&H10,\n,last");
    EXPECT_EQ(runtime::InputValue(1), Variant(std::string("a, b")));
    EXPECT_EQ(runtime::InputValue(1), Variant(12.0));
    EXPECT_TRUE(runtime::InputValue(1).IsEmpty());
    EXPECT_EQ(runtime::InputValue(1), Variant(-15.0));
    EXPECT_EQ(runtime::InputValue(1), Variant(std::string("plain text")));
    EXPECT_EQ(runtime::InputValue(1), Variant(std::string())) << "quoted empty is a text";
    EXPECT_EQ(runtime::InputValue(1), Variant(std::string("7"))) << "quoted digits are a text";
    EXPECT_EQ(runtime::InputValue(1), Variant(16.0));
    EXPECT_TRUE(runtime::InputValue(1).IsEmpty()) << "an empty line";
    EXPECT_EQ(runtime::InputValue(1), Variant(std::string("last")));
    EXPECT_EQ(ErrorOf([] { runtime::InputValue(1); }), runtime::ErrInputPastEnd);
}

// A number is rounded half to even before the range check, so "2.5" gives 2 and "32767.5" becomes
// 32768 and overflows. A quoted empty field reads as 0 here, although an empty text Variant
// refuses ToInt32 with a type mismatch.
TEST_F(TypedReadTest, WholeNumbersInSixteenBits) {
    struct Row {
        const char* field;
        int error;
        int16_t value;
    };
    const Row rows[] = {
        {"32767", 0, 32767},
        {"-32768", 0, -32768},
        {"32768", runtime::ErrOverflow, 0},
        {"-32769", runtime::ErrOverflow, 0},
        {"2.5", 0, 2},
        {"32767.5", runtime::ErrOverflow, 0},
        {"", 0, 0},
        {"\"12\"", 0, 12},
        {"abc", runtime::ErrTypeMismatch, 0},
        {"\"\"", 0, 0},
        {"1e999", runtime::ErrOverflow, 0},
    };
    for (const Row& row : rows) {
        Open(std::string(row.field) + "\r\n");
        int16_t value = 0;
        EXPECT_EQ(ErrorOf([&] { value = runtime::InputInt16(1); }), row.error) << row.field;
        EXPECT_EQ(value, row.value) << row.field;
    }
    // The last row's file held one field. Its read failed with an overflow but still used the
    // field up, so the next read is past the end.
    EXPECT_EQ(ErrorOf([] { runtime::InputInt16(1); }), runtime::ErrInputPastEnd);
    EXPECT_EQ(ErrorOf([] { runtime::InputInt16(2); }), runtime::ErrBadFileNameOrNumber);
}

} // namespace
