/*
 * Reads a picture list file into global variables: a header text, six values, an entry count, then
 * seven fields for each entry. LoadPictureList chooses the path, opens the file, has
 * ReadPictureListFields fill the globals, and turns a run-time error into a message and a returned
 * number. The seven arrays are resized together, so one index stands for the same entry in each of
 * them.
 */
#include "picturelist/PictureList.h"

#include "platform/forms/App.h"
#include "platform/forms/MsgBox.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/DirSearch.h"
#include "platform/runtime/FileChannels.h"
#include "platform/runtime/RuntimeError.h"

std::string PictureListHeader;
runtime::Variant PictureListValue1;
runtime::Variant PictureListValue2;
runtime::Variant PictureListValue3;
runtime::Variant PictureListValue4;
runtime::Variant PictureListValue5;
runtime::Variant PictureListValue6;
runtime::Variant PictureListCount;
// Entries read from the file start at index 1; index 0 exists but reading leaves it alone.
runtime::Array<runtime::Variant> PictureField1;
runtime::Array<runtime::Variant> PictureField2;
runtime::Array<int16_t> PictureField3;
runtime::Array<int16_t> PictureField4;
runtime::Array<int16_t> PictureField5;
runtime::Array<runtime::Variant> PictureField6;
runtime::Array<int16_t> PictureField7;
// Takes over PictureListCount only after a complete read. A failed read leaves the earlier value
// here, and GrowPictureList does not change it.
runtime::Variant PictureCount;
std::string PictureListFolder;
std::string PictureListName;

namespace {

constexpr int ListFile = 1;

// The seven arrays to the indexes 0 to the count, in field order.
void ResizeArrays(const runtime::Variant& count) {
    const int32_t upper = count.ToInt32();
    PictureField1.ResizePreserve(upper);
    PictureField2.ResizePreserve(upper);
    PictureField3.ResizePreserve(upper);
    PictureField4.ResizePreserve(upper);
    PictureField5.ResizePreserve(upper);
    PictureField6.ResizePreserve(upper);
    PictureField7.ResizePreserve(upper);
}

// The command line itself when its last four characters are ".VTO" in any case; it is taken
// as it comes, so a quoted name or one with a blank after it does not count.
std::string ListPath() {
    const std::string& command = forms::App::Command();
    // A command shorter than four characters is taken whole and cannot match. One ending in
    // "list.vto" gives the tail ".vto", which matches once upper-cased, and the folder and name
    // are then ignored.
    const std::string tail = command.size() >= 4 ? command.substr(command.size() - 4) : command;
    if (runtime::UCase(tail) == ".VTO")
        return command;
    return PictureListFolder + PictureListName;
}

} // namespace

// Each call takes the next item of the open file, so the order of these statements is the file's
// layout and must not change. The count has to come before the arrays, which are sized from it.
void ReadPictureListFields() {
    PictureListHeader = runtime::InputItem(ListFile);
    PictureListValue1 = runtime::InputValue(ListFile);
    PictureListValue2 = runtime::InputValue(ListFile);
    PictureListValue3 = runtime::InputValue(ListFile);
    PictureListValue4 = runtime::InputValue(ListFile);
    PictureListValue5 = runtime::InputValue(ListFile);
    PictureListValue6 = runtime::InputValue(ListFile);
    PictureListCount = runtime::InputValue(ListFile);
    ResizeArrays(PictureListCount);
    // Compared as numbers, so a fractional count reads its whole part of entries.
    const double count = PictureListCount.ToNumber();
    // With a count of 3.7 the loop stops after entry 3, since 4 <= 3.7 fails; a count of 0 reads
    // no entries.
    for (int32_t i = 1; i <= count; ++i) {
        PictureField1(i) = runtime::InputValue(ListFile);
        PictureField2(i) = runtime::InputValue(ListFile);
        PictureField3(i) = runtime::InputInt16(ListFile);
        PictureField4(i) = runtime::InputInt16(ListFile);
        PictureField5(i) = runtime::InputInt16(ListFile);
        PictureField6(i) = runtime::InputValue(ListFile);
        PictureField7(i) = runtime::InputInt16(ListFile);
    }
}

// Gives 0 on success, else the error's number. Opening and reading have separate try blocks
// because their failures show different messages.
int32_t LoadPictureList() {
    try {
        // Frees the channel in case an earlier use left it open.
        runtime::CloseFile(ListFile);
        runtime::OpenForInput(ListFile, ListPath());
    } catch (const runtime::RuntimeError& error) {
        runtime::CloseFile(ListFile);
        forms::MsgBox(error.Description(), 0);
        return error.Number();
    }
    try {
        ReadPictureListFields();
        runtime::CloseFile(ListFile);
        PictureCount = PictureListCount;
        return 0;
    } catch (const runtime::RuntimeError& error) {
        // The globals are not rolled back: items read before the error stay in place.
        runtime::CloseFile(ListFile);
        forms::MsgBox("The custom Vistaro file " + PictureListName + " is corrupt!   " +
                          error.Description(),
                      0);
        return error.Number();
    }
}

// Makes room for one more entry at the end, so a count of 4 becomes 5, and keeps the entries
// already there.
void GrowPictureList() {
    PictureListCount = runtime::Variant(PictureListCount.ToNumber() + 1);
    ResizeArrays(PictureListCount);
}

void ShowPictureError(int32_t code) {
    // Stays in use for any code other than -1, -2 and -3.
    const char* text = "Error reading the file.";
    switch (code) {
    case -1:
        text = "Picture file not found.";
        break;
    case -2:
        text = "Image file type unknown.";
        break;
    case -3:
        text = "Cannot lock memory.";
        break;
    default:
        break;
    }
    forms::MsgBox(text, 0, "File error.");
}

bool FileExists(const std::string& folder, const std::string& name) {
    // The search result is compared with the bare name, ignoring case, so a pattern such as
    // "*.bmp" does not count as existing merely because it finds a file.
    return runtime::UCase(runtime::Dir(folder + name)) == runtime::UCase(name);
}

void ResetPictureList() {
    // The channel is part of the state too, so it is closed along with clearing the variables.
    runtime::CloseFile(ListFile);
    PictureListHeader.clear();
    for (runtime::Variant* value :
         {&PictureListValue1, &PictureListValue2, &PictureListValue3, &PictureListValue4,
          &PictureListValue5, &PictureListValue6, &PictureListCount, &PictureCount})
        *value = runtime::Variant();
    PictureField1 = {};
    PictureField2 = {};
    PictureField3 = {};
    PictureField4 = {};
    PictureField5 = {};
    PictureField6 = {};
    PictureField7 = {};
    PictureListFolder.clear();
    PictureListName.clear();
}
