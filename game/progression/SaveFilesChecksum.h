#pragma once
// The checksum line of a save's plain text. A save is the registry document followed by one XML comment,
//
//     <!-- crc32 1a2b3c4d -->
//
// holding the engine's CRC-32 register (engine/base/Crc32.h) of every byte before it, in eight lowercase hex
// digits. A comment after the root element is plain XML, so the document parses as it did (and a version of the
// game without the line reads it too). A text that does not end in the line is a save of an older version: it is
// accepted when nothing but white space follows its "</registry>", since those versions always ended it so; any
// other ending is damage (a flipped bit garbles a whole 8-byte block of the plain text, the line with it).
// Stateless; any thread.

#include <string>
#include <string_view>

namespace KrellixAI {

namespace SaveFilesChecksum {

enum class Check {
    Matches,   // the line is there and its checksum is right
    Older,     // no line, and the text ends as older saves end
    Damaged,   // a wrong checksum, or an ending that is neither
};

// The text with its checksum line appended.
std::string Append(std::string_view document);

// What the text's ending says; *documentLength is the length of the document before the line (the whole text
// for an older save, 0 when damaged).
Check Verify(std::string_view text, std::size_t* documentLength);

} // namespace SaveFilesChecksum

} // namespace KrellixAI
