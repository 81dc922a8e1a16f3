#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "ByteInput.h"

namespace verbamatic {

class CWordCollector;

// How far an untrusted package may unpack: a zip bomb is refused, not written out.
struct UnpackLimits {
    std::uint64_t maxBytes = std::uint64_t{1} << 30;  // 1 GiB
    std::uint64_t maxRatio = 100;                     // unpacked bytes per byte of the package
    // Below this a ratio means nothing (a nearly empty collection packs very small).
    std::uint64_t ratioFrom = std::uint64_t{1} << 20;
};

// Whether the bytes start like a zip file.
bool LooksLikeZip(std::string_view start);

// Reads the notes of an Anki package (.apkg or .colpkg): the current format (collection.anki21b,
// zstd), or else the older ones (collection.anki21, collection.anki2). Each note's first field is
// the word and its second the meaning, HTML removed; the note that tells old versions of Anki to
// update is passed over. The collection is unpacked within `limits` into a private temporary
// file, removed whatever happens, and opened read-only with SQLite's defences on (no triggers,
// no views, untrusted schema, a page cache and value size limit). Throws CImportError.
void ReadAnkiPackage(const std::filesystem::path& file, CWordCollector& collector,
                     const ImportControl& control, const UnpackLimits& limits = {});

}  // namespace verbamatic
