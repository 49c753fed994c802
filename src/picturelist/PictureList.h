#pragma once
#include "platform/runtime/Array.h"
#include "platform/runtime/Variant.h"

#include <cstdint>
#include <string>

// The picture list: the header and the seven parallel entry arrays of the last picture list
// file read. Entry i (1 to PictureListCount) is PictureField1(i) to PictureField7(i); index 0
// is never written. Nothing clears them but ResetPictureList.
extern std::string PictureListHeader;
extern runtime::Variant PictureListValue1;
extern runtime::Variant PictureListValue2;
extern runtime::Variant PictureListValue3;
extern runtime::Variant PictureListValue4;
extern runtime::Variant PictureListValue5;
extern runtime::Variant PictureListValue6;
extern runtime::Variant PictureListCount;
extern runtime::Array<runtime::Variant> PictureField1;
extern runtime::Array<runtime::Variant> PictureField2;
extern runtime::Array<int16_t> PictureField3;
extern runtime::Array<int16_t> PictureField4;
extern runtime::Array<int16_t> PictureField5;
extern runtime::Array<runtime::Variant> PictureField6;
extern runtime::Array<int16_t> PictureField7;
// PictureListCount once a whole file has been read.
extern runtime::Variant PictureCount;
// The file read when the command line names none: the folder followed by the name.
extern std::string PictureListFolder;
extern std::string PictureListName;

// Reads the picture list file that the command line names (when it ends in ".VTO", in any
// case), else PictureListFolder + PictureListName, through text file 1. Returns 0, or the
// number of the run-time error that stopped it after showing a message box.
int32_t LoadPictureList();

// Adds one empty entry at the end of the arrays and counts it in PictureListCount.
// Run-time errors (a count that is no number, one too large) go to the caller.
void GrowPictureList();

// The message box for a picture file error code.
void ShowPictureError(int32_t code);

// True when the first file that folder + name finds in a directory search has name's name,
// compared in upper case. folder must end with a backslash.
bool FileExists(const std::string& folder, const std::string& name);

// The fields of a picture list over text file 1, open for reading: the header, the resize
// of the arrays to the count and the entries. Raises the run-time error that stops it; what
// was read before stays.
void ReadPictureListFields();

// Back to the start: every value and text empty, every array without indexes (tests).
void ResetPictureList();
