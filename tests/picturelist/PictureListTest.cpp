// The picture list reader over files in a private prefix: the fields, the arrays, both
// failure boxes and the command-line choice of the file; GrowPictureList, ShowPictureError and
// FileExists.
#include "picturelist/PictureList.h"
#include "BoxWatch.h"
#include "common/TempPrefix.h"
#include "platform/forms/App.h"
#include "platform/runtime/FileChannels.h"
#include "platform/runtime/HostPath.h"
#include "platform/runtime/RuntimeError.h"
#include "startup/Main.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using runtime::Variant;

namespace {

Variant Text(const char* text) {
    return Variant(std::string(text));
}

Variant Number(double number) {
    return Variant(number);
}

// The upper bound every one of the seven arrays has; -2 when they differ.
int32_t ArraysUpperBound() {
    // The tests expect -1 from arrays that have not been sized, so differing bounds need another
    // value.
    const int32_t upper = PictureField1.UpperBound();
    for (int32_t other :
         {PictureField2.UpperBound(), PictureField3.UpperBound(), PictureField4.UpperBound(),
          PictureField5.UpperBound(), PictureField6.UpperBound(), PictureField7.UpperBound()})
        if (other != upper)
            return -2;
    return upper;
}

// Entry i as one line of text, for compact checks.
std::string Entry(int32_t i) {
    // Texts keep quotes around them, so the number 1 and the text "1" give different results.
    auto value = [](const Variant& v) {
        switch (v.GetKind()) {
        case Variant::Kind::Empty:
            return std::string("<empty>");
        case Variant::Kind::Number: {
            std::string text = std::to_string(v.Number());
            // std::to_string writes six decimals: 4.500000 becomes 4.5, and 10.000000 becomes
            // "10." and then 10. The search stops at the point at the latest, so zeros before it
            // stay.
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.')
                text.pop_back();
            return text;
        }
        case Variant::Kind::Text:
            return '"' + v.Text() + '"';
        }
        return std::string();
    };
    return value(PictureField1(i)) + "|" + value(PictureField2(i)) + "|" +
           std::to_string(PictureField3(i)) + "|" + std::to_string(PictureField4(i)) + "|" +
           std::to_string(PictureField5(i)) + "|" + value(PictureField6(i)) + "|" +
           std::to_string(PictureField7(i));
}

// An entry that nothing was written to: fields 1, 2 and 6 are Variants and start empty, fields 3,
// 4, 5 and 7 are integers and start at 0.
const std::string Empty = "<empty>|<empty>|0|0|0|<empty>|0";

// Whether text file 1 is free again: an open of it succeeds only then.
bool ListFileClosed() {
    // The probe file is made first, and closed at the end of this statement, so that a missing
    // file can't be the reason for a failed open.
    std::ofstream(runtime::MapWindowsPath("C:\\probe.txt"), std::ios::binary) << "x";
    try {
        runtime::OpenForInput(1, "C:\\probe.txt");
    } catch (const runtime::RuntimeError& error) {
        return error.Number() != runtime::ErrFileAlreadyOpen;
    }
    // The probe gives the channel back, or the next read of a list would find it taken.
    runtime::CloseFile(1);
    return true;
}

// Gives each test a drive C of its own and a watch that collects the message boxes. A typical test
// calls UseList, then Load, which runs the reader and takes the boxes it showed, and then looks at
// BoxText and the global list variables.
class PictureListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetPictureList();
        forms::App::SetTitle(AppTitle);
        fs::create_directories(m_prefix.DriveC() / "Lists");
    }
    void TearDown() override {
        ResetPictureList();
        forms::App::SetCommand("");
    }
    // Writes a list file and makes the command line name it.
    void UseList(const std::string& content, const char* name = "pictures.vto") {
        // Binary mode writes the bytes as given, which matters because the rows below differ in
        // their line ends.
        std::ofstream(m_prefix.DriveC() / "Lists" / name, std::ios::binary) << content;
        forms::App::SetCommand(std::string("C:\\Lists\\") + name);
    }
    int32_t Load() {
        const int32_t result = LoadPictureList();
        m_boxes = m_watch.Take();
        return result;
    }
    // The text of the one box the last Load showed, or "" when it showed none.
    std::string BoxText() const { return m_boxes.size() == 1 ? m_boxes[0].text : ""; }

    // Declared first and so destroyed last, after the watch and the collected boxes.
    TempPrefix m_prefix;
    BoxWatch m_watch;
    std::vector<SeenBox> m_boxes;
};

// The header text and six values on one line; each row puts the count on the next.
const std::string Header = "\"Holiday, 2024\",1,\"two\",,4.5,-6,&H7";
// The value of PictureListName stands between "file " and " is corrupt"; with no name set the two
// blanks meet. The text of the error follows the three blanks at the end.
const std::string Corrupt = "The custom Vistaro file  is corrupt!   ";

TEST_F(PictureListTest, ReadsFilesAndTheirEdgeCases) {
    struct Row {
        const char* name;
        std::string content;
        int32_t result;
        std::string box;
        int32_t upper;                    // of the arrays after the read
        std::vector<std::string> entries; // 1 to n
        // Does nothing unless a row sets it, so the loop can call it for each row.
        std::function<void()> check = [] {};
    };
    // Fields are split at commas and line ends alike, so a record may spread over several lines. A
    // count of 3.5 sizes the arrays to 4 but reads three entries, which leaves entry 4 empty. When
    // a field fails, those before it stay: with 32768 in field 3 the entry is left as 1, 2 and
    // then untouched fields. A count that is refused leaves the arrays without a size, hence the
    // upper bound of -1.
    const Row rows[] = {
        {"count 0", Header + "\r\n0\r\n", 0, "", 0, {}},
        {"two entries, CR LF",
         Header + "\r\n2\r\n\"a.bmp\",1,2,3,4,\"x\",5\r\n\"b.bmp\",,-1,-2,-3,,-4\r\n",
         0,
         "",
         2,
         {"\"a.bmp\"|1|2|3|4|\"x\"|5", "\"b.bmp\"|<empty>|-1|-2|-3|<empty>|-4"}},
        {"LF line ends",
         Header + "\n1\n\"a.bmp\",1,2,3,4,\"x\",5\n",
         0,
         "",
         1,
         {"\"a.bmp\"|1|2|3|4|\"x\"|5"}},
        {"one field a line",
         "\"h\"\n1\n2\n3\n4\n5\n6\n1\nname\n1\n2\n3\n4\n5\n6\n",
         0,
         "",
         1,
         {"\"name\"|1|2|3|4|5|6"}},
        {"quoted texts with commas",
         Header + "\r\n1\r\n\"a, b\",\"c,d\",1,2,3,\",\",4\r\n",
         0,
         "",
         1,
         {"\"a, b\"|\"c,d\"|1|2|3|\",\"|4"}},
        {"empty fields", Header + "\r\n1\r\n,,,,,,0\r\n", 0, "", 1, {Empty}},
        {"an empty line is an empty field", Header + "\r\n1\r\n\r\n,,,,,0\r\n", 0, "", 1, {Empty}},
        {"data after the last entry",
         Header + "\r\n1\r\n1,2,3,4,5,6,7\r\n8,9,10\r\njunk\"",
         0,
         "",
         1,
         {"1|2|3|4|5|6|7"}},
        {"16-bit limits",
         Header + "\r\n1\r\n,,32767,-32768,0,,1\r\n",
         0,
         "",
         1,
         {"<empty>|<empty>|32767|-32768|0|<empty>|1"}},
        {"count 3.5",
         Header + "\r\n3.5\r\n1,,1,1,1,,1\r\n2,,2,2,2,,2\r\n3,,3,3,3,,3\r\n",
         0,
         "",
         4,
         {"1|<empty>|1|1|1|<empty>|1", "2|<empty>|2|2|2|<empty>|2", "3|<empty>|3|3|3|<empty>|3",
          Empty}},
        {"empty count", Header + "\r\n\r\n", 0, "", 0, {}},
        {"count in quotes", Header + "\r\n\"1\"\r\n1,2,3,4,5,6,7\r\n", 0, "", 1, {"1|2|3|4|5|6|7"}},
        {"fewer entries than the count",
         Header + "\r\n3\r\n1,2,3,4,5,6,7\r\n8,9,10",
         62,
         Corrupt + "Input past end of file",
         3,
         {"1|2|3|4|5|6|7", "8|9|10|0|0|<empty>|0", Empty}},
        {"16-bit field of 32768",
         Header + "\r\n1\r\n1,2,32768,4,5,6,7\r\n",
         6,
         Corrupt + "Overflow",
         1,
         {"1|2|0|0|0|<empty>|0"}},
        {"16-bit field of -32769",
         Header + "\r\n1\r\n1,2,3,4,5,6,-32769\r\n",
         6,
         Corrupt + "Overflow",
         1,
         {"1|2|3|4|5|6|0"}},
        {"16-bit field that is text",
         Header + "\r\n1\r\n1,2,three,4,5,6,7\r\n",
         13,
         Corrupt + "Type mismatch",
         1,
         {"1|2|0|0|0|<empty>|0"}},
        {"count of -1", Header + "\r\n-1\r\n", 9, Corrupt + "Subscript out of range", -1, {}},
        {"count that is text", Header + "\r\nmany\r\n", 13, Corrupt + "Type mismatch", -1, {}},
        {"count too large for memory",
         Header + "\r\n1e9\r\n",
         7,
         Corrupt + "Out of memory",
         -1,
         {}},
        {"count beyond 32 bits", Header + "\r\n1e10\r\n", 6, Corrupt + "Overflow", -1, {}},
        {"ends in the header",
         "\"h\",1,2,3",
         62,
         Corrupt + "Input past end of file",
         -1,
         {},
         [] {
             // The file ends after the header text and three values, so the error comes while the
             // fourth value is read.
             EXPECT_EQ(PictureListHeader, "h");
             EXPECT_EQ(PictureListValue3, Number(3)) << "fields read so far stay";
             EXPECT_TRUE(PictureListValue4.IsEmpty());
         }},
        {"empty file", "", 62, Corrupt + "Input past end of file", -1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The list variables are global and outlive a failed read, so without this a row would see
        // the values of the row before.
        ResetPictureList();
        UseList(row.content);
        EXPECT_EQ(Load(), row.result);
        EXPECT_EQ(BoxText(), row.box);
        if (!m_boxes.empty()) {
            EXPECT_EQ(m_boxes[0].title, AppTitle);
            EXPECT_EQ(m_boxes[0].icon, QMessageBox::NoIcon);
        }
        // The checks below index the arrays up to this bound, so a wrong size has to stop the test
        // here.
        ASSERT_EQ(ArraysUpperBound(), row.upper);
        for (size_t i = 0; i < row.entries.size(); ++i)
            EXPECT_EQ(Entry(static_cast<int32_t>(i + 1)), row.entries[i]) << "entry " << i + 1;
        // Rows with a bound of -1 have no index 0 to look at.
        if (row.upper >= 0) {
            EXPECT_EQ(Entry(0), Empty) << "index 0 is never written";
        }
        // PictureCount takes over PictureListCount after the last entry has been read, so it tells
        // a whole list from a partial one.
        if (row.result == 0) {
            EXPECT_EQ(PictureCount, PictureListCount);
        } else {
            EXPECT_TRUE(PictureCount.IsEmpty()) << "a failed read leaves PictureCount";
        }
        row.check();
        // The file has to be closed after a failure too, or the open in the next row would fail.
        EXPECT_TRUE(ListFileClosed());
    }
}

TEST_F(PictureListTest, HeaderFieldsKeepTheirKinds) {
    UseList(Header + "\r\n0\r\n");
    ASSERT_EQ(Load(), 0);
    // The comma inside the quotes belongs to the text and does not end the field.
    EXPECT_EQ(PictureListHeader, "Holiday, 2024");
    EXPECT_EQ(PictureListValue1, Number(1));
    EXPECT_EQ(PictureListValue2, Text("two"));
    // Nothing between two commas gives an empty Variant, not 0 or an empty text.
    EXPECT_TRUE(PictureListValue3.IsEmpty());
    EXPECT_EQ(PictureListValue4, Number(4.5));
    EXPECT_EQ(PictureListValue5, Number(-6));
    // The header holds &H7, which is read as a hexadecimal number.
    EXPECT_EQ(PictureListValue6, Number(7));
    EXPECT_EQ(PictureListCount, Number(0));
    EXPECT_EQ(PictureCount, Number(0));
}

TEST_F(PictureListTest, ASecondReadReplacesTheFirst) {
    UseList(Header + "\r\n3\r\n1,1,1,1,1,1,1\r\n2,2,2,2,2,2,2\r\n3,3,3,3,3,3,3\r\n");
    ASSERT_EQ(Load(), 0);
    // Seven commas after the text leave six empty values and then the count. The count is simply
    // the eighth field, so it may stand on the header's line.
    UseList("\"second\",,,,,,,1\r\n9,9,9,9,9,9,9\r\n");
    ASSERT_EQ(Load(), 0);
    EXPECT_EQ(PictureListHeader, "second");
    EXPECT_TRUE(PictureListValue1.IsEmpty());
    EXPECT_EQ(ArraysUpperBound(), 1) << "the entries above the new count are dropped";
    EXPECT_EQ(Entry(1), "9|9|9|9|9|9|9");
    EXPECT_EQ(PictureCount, Number(1));

    // A failed read keeps the count of the last whole read and the arrays at the new size.
    UseList("\"third\",,,,,,,2\r\n5,5,5,5,5,5,5\r\n");
    // The count says 2 but one entry follows. PictureListCount and the array sizes are set before
    // the entries are read, so they already show the new list when the file runs out.
    EXPECT_EQ(Load(), runtime::ErrInputPastEnd);
    EXPECT_EQ(PictureCount, Number(1));
    EXPECT_EQ(PictureListCount, Number(2));
    EXPECT_EQ(ArraysUpperBound(), 2);
    EXPECT_EQ(Entry(1), "5|5|5|5|5|5|5");
    EXPECT_EQ(Entry(2), Empty);
}

TEST_F(PictureListTest, TheCommandLineNamesTheFileOnlyWhenItEndsInTheExtension) {
    struct Row {
        const char* name;
        std::string command;
        int32_t result;
        std::string box;
    };
    // The last four characters decide, in either case: a closing quote or a blank after the
    // extension spoils the match, and "vto" is one character short. Such commands fall back to
    // PictureListFolder and PictureListName, which name no file after the reset, so the error
    // differs from that of a missing file.
    const Row rows[] = {
        {"lower case", "C:\\Lists\\pictures.vto", 0, ""},
        {"mixed case", "c:\\LISTS\\PICTURES.Vto", 0, ""},
        {"upper case", "C:\\Lists\\PICTURES.VTO", 0, ""},
        {"missing file", "C:\\Lists\\missing.vto", runtime::ErrFileNotFound, "File not found"},
        {"in quotes", "\"C:\\Lists\\pictures.vto\"", runtime::ErrPathFileAccess,
         "Path/File access error"},
        {"trailing blank", "C:\\Lists\\pictures.vto ", runtime::ErrPathFileAccess,
         "Path/File access error"},
        {"a switch", "/S", runtime::ErrPathFileAccess, "Path/File access error"},
        {"empty", "", runtime::ErrPathFileAccess, "Path/File access error"},
        {"the extension alone names a file", ".vto", runtime::ErrFileNotFound, "File not found"},
        {"shorter than the extension", "vto", runtime::ErrPathFileAccess, "Path/File access error"},
    };
    std::ofstream(m_prefix.DriveC() / "Lists" / "pictures.vto", std::ios::binary)
        << "\"h\",1,2,3,4,5,6,1\r\n1,2,3,4,5,6,7\r\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetPictureList();
        forms::App::SetCommand(row.command);
        EXPECT_EQ(Load(), row.result);
        EXPECT_EQ(BoxText(), row.box) << "the open-failure box shows the error's text alone";
        if (!m_boxes.empty()) {
            EXPECT_EQ(m_boxes[0].title, AppTitle);
        }
        // The file is opened before any variable is touched, so a failed open leaves everything as
        // the reset made it.
        if (row.result != 0) {
            EXPECT_EQ(PictureListHeader, "") << "no variable changes";
            EXPECT_TRUE(PictureListCount.IsEmpty());
            EXPECT_EQ(ArraysUpperBound(), -1);
        } else {
            EXPECT_EQ(PictureListHeader, "h");
        }
        EXPECT_TRUE(ListFileClosed());
    }
}

TEST_F(PictureListTest, TheFolderAndNameServeWithoutAListOnTheCommandLine) {
    std::ofstream(m_prefix.DriveC() / "Lists" / "own.txt", std::ios::binary) << "\"own\",,,,,,,0";
    // These are set after the reset in SetUp, which would otherwise undo them. The name needs no
    // .vto ending, as that rule applies to the command line.
    PictureListFolder = "C:\\Lists\\";
    PictureListName = "own.txt";
    forms::App::SetCommand("/S");
    EXPECT_EQ(Load(), 0);
    EXPECT_EQ(PictureListHeader, "own");

    // The name stands in the corrupt-file box.
    std::ofstream(m_prefix.DriveC() / "Lists" / "own.txt", std::ios::binary) << "\"own\",1";
    // The file ends after the first value, so the second one can't be read.
    EXPECT_EQ(Load(), runtime::ErrInputPastEnd);
    EXPECT_EQ(BoxText(), "The custom Vistaro file own.txt is corrupt!   Input past end of file");
}

TEST_F(PictureListTest, TheTraceLogsChannelIsClosedFirst) {
    // The log takes channel 1, the one the list is read through. If the reader did not close it
    // first, its own open would fail with the error for a file already open.
    runtime::OpenForAppend(1, "C:\\trace.log");
    UseList(Header + "\r\n0\r\n");
    EXPECT_EQ(Load(), 0);
}

TEST_F(PictureListTest, GrowAddsOneEmptyEntry) {
    // Starts from arrays without a size, so this first call has to create index 0 as well as entry
    // 1.
    GrowPictureList();
    EXPECT_EQ(PictureListCount, Number(1)) << "an empty count counts as 0";
    EXPECT_EQ(ArraysUpperBound(), 1);
    EXPECT_EQ(Entry(0), Empty);
    EXPECT_EQ(Entry(1), Empty);
    EXPECT_TRUE(PictureCount.IsEmpty());

    ResetPictureList();
    UseList(Header + "\r\n2\r\n1,1,1,1,1,1,1\r\n2,2,2,2,2,2,2\r\n");
    ASSERT_EQ(Load(), 0);
    // Growing must keep what is there: entries 1 and 2 stay and entry 3 is added at the end.
    GrowPictureList();
    EXPECT_EQ(PictureListCount, Number(3));
    EXPECT_EQ(ArraysUpperBound(), 3);
    EXPECT_EQ(Entry(1), "1|1|1|1|1|1|1");
    EXPECT_EQ(Entry(2), "2|2|2|2|2|2|2");
    EXPECT_EQ(Entry(3), Empty);
    EXPECT_EQ(PictureCount, Number(2)) << "the count of the read stays";

    // A count that is no number goes to the caller.
    PictureListCount = Text("lots");
    // Caught by hand because the error's number is checked, not just its type.
    try {
        GrowPictureList();
        ADD_FAILURE() << "no error raised";
    } catch (const runtime::RuntimeError& error) {
        EXPECT_EQ(error.Number(), runtime::ErrTypeMismatch);
    }
    // The error comes before the arrays are resized, so they keep the three entries.
    EXPECT_EQ(ArraysUpperBound(), 3);
}

TEST_F(PictureListTest, PictureErrorBoxes) {
    struct Row {
        int32_t code;
        const char* text;
    };
    // Three codes have a text of their own and the rest share the general one. That includes 0,
    // which is no sign of success here: a box is shown for it too.
    const Row rows[] = {
        {-1, "Picture file not found."}, {-2, "Image file type unknown."},
        {-3, "Cannot lock memory."},     {0, "Error reading the file."},
        {-4, "Error reading the file."}, {1, "Error reading the file."},
    };
    for (const Row& row : rows) {
        ShowPictureError(row.code);
        // Taking the boxes also empties the watch, so each row counts its own box alone.
        const std::vector<SeenBox> boxes = m_watch.Take();
        ASSERT_EQ(boxes.size(), 1u) << row.code;
        EXPECT_EQ(boxes[0].text, row.text) << row.code;
        EXPECT_EQ(boxes[0].title, "File error.") << row.code;
        EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon) << row.code;
    }
}

TEST_F(PictureListTest, FileExistsComparesTheFoundNameInUpperCase) {
    const fs::path folder = m_prefix.DriveC() / "Pics";
    fs::create_directories(folder / "Sub");
    fs::create_directories(m_prefix.DriveC() / "Empty");
    std::ofstream(folder / "Photo.Bmp") << "x";
    std::ofstream(folder / "Sub" / "inner.bmp") << "x";
    struct Row {
        const char* folder;
        const char* name;
        bool exists;
    };
    // The name that the search finds must equal the name asked for. "*.bmp" finds Photo.Bmp, but
    // PHOTO.BMP is not *.BMP; "Sub\inner.bmp" finds inner.bmp without its folder. Folder and name
    // are joined as they are, so "C:\Pics" without the backslash looks for C:\PicsPhoto.Bmp. With
    // an empty name, a folder without files finds nothing, and nothing equals the empty name, so
    // the result is true.
    const Row rows[] = {
        {"C:\\Pics\\", "Photo.Bmp", true},  {"C:\\Pics\\", "photo.bmp", true},
        {"c:\\pics\\", "PHOTO.BMP", true},  {"C:\\Pics\\", "other.bmp", false},
        {"C:\\Pics\\", "Photo", false},     {"C:\\Pics\\", "*.bmp", false},
        {"C:\\Pics\\", "Phot?.bmp", false}, {"C:\\Pics\\", "Sub\\inner.bmp", false},
        {"C:\\", "Pics\\Photo.Bmp", false}, {"C:\\Pics", "Photo.Bmp", false},
        {"C:\\Pics\\", "", false},          {"C:\\Empty\\", "", true},
        {"C:\\Missing\\", "", true},        {"C:\\Missing\\", "Photo.Bmp", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FileExists(row.folder, row.name), row.exists)
            << '"' << row.folder << "\" + \"" << row.name << '"';
}

// The sample files (which also seed the fuzzer) read whole; each malformed one gives the
// corrupt-file box.
TEST_F(PictureListTest, SampleAndMalformedFiles) {
    const fs::path inputs = fs::path(GLISK_SOURCE_DIR) / "tests/picturelist/inputs";
    int files = 0;
    for (const bool malformed : {false, true}) {
        for (const auto& entry :
             fs::directory_iterator(malformed ? inputs / "malformed" : inputs)) {
            // The listing does not go into subfolders, so the malformed folder itself turns up
            // among the good files and is passed over.
            if (!entry.is_regular_file())
                continue;
            ++files;
            const std::string name = entry.path().filename().string();
            SCOPED_TRACE(name);
            // Every sample is read under one name, so its own name need not end in .vto for the
            // command line to be accepted.
            fs::copy_file(entry.path(), m_prefix.DriveC() / "Lists" / "input.vto",
                          fs::copy_options::overwrite_existing);
            forms::App::SetCommand("C:\\Lists\\input.vto");
            ResetPictureList();
            const int32_t result = Load();
            if (malformed) {
                EXPECT_NE(result, 0);
                // Searching back from position 0 can match at the very start alone, so this checks
                // that the box begins with the text. A failed open would show a different box.
                EXPECT_EQ(BoxText().rfind(Corrupt, 0), 0u) << BoxText();
                EXPECT_TRUE(PictureCount.IsEmpty());
            } else {
                EXPECT_EQ(result, 0) << BoxText();
                EXPECT_EQ(PictureCount, PictureListCount);
            }
            EXPECT_TRUE(ListFileClosed());
        }
    }
    // Without this the test would pass on folders that hold no files.
    EXPECT_GT(files, 4);
}

} // namespace
