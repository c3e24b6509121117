/*
 * Finds a picture's pixel size from its leading bytes alone. readSize loads the start of the file
 * and hands it to parseSize, which picks the PNG or JPEG parser by the signature; both parsers
 * read big-endian numbers through be16 and be32. A failure on the way, from an unopened file to a
 * zero dimension, comes back as an empty optional.
 */
#include "platform/render/PictureHeader.h"

#include <fstream>

namespace vg {

namespace {

// Callers check the bounds first. The casts keep a byte of 0x80 or more from being sign-extended
// where char is signed: bytes 0x01 0x90 give 256 + 144 = 400.
unsigned be16(std::string_view b, std::size_t i) {
    return (static_cast<unsigned char>(b[i]) << 8) | static_cast<unsigned char>(b[i + 1]);
}

unsigned long be32(std::string_view b, std::size_t i) {
    return (static_cast<unsigned long>(be16(b, i)) << 16) | be16(b, i + 2);
}

std::optional<Size> pngSize(std::string_view b) {
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
    const unsigned long w = be32(b, 16);
    const unsigned long h = be32(b, 20);
    if (w == 0 || h == 0 || w > 65535 || h > 65535) return std::nullopt;
    return Size(static_cast<float>(w), static_cast<float>(h));
}

std::optional<Size> jpegSize(std::string_view b) {
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[i]) != 0xFF) return std::nullopt;
        const unsigned char marker = static_cast<unsigned char>(b[i + 1]);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        const unsigned length = be16(b, i + 2);
        if (length < 2) return std::nullopt;
        // Start-of-frame markers (not DHT C4, JPG C8, DAC CC) hold the size.
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            // Nine bytes cover marker, length, one precision byte, height and width; the loop
            // condition only guaranteed four.
            if (i + 9 > b.size()) return std::nullopt;
            const unsigned h = be16(b, i + 5);
            const unsigned w = be16(b, i + 7);
            if (w == 0 || h == 0) return std::nullopt;
            return Size(static_cast<float>(w), static_cast<float>(h));
        }
        if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // scan or end before any frame header
        // The length counts its own two bytes but not the marker, so a length of 16 moves on by
        // 18.
        i += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Size> PictureHeader::parseSize(std::string_view bytes) {
    static constexpr char kPng[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view(kPng, 8)) return pngSize(bytes);
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8)
        return jpegSize(bytes);
    return std::nullopt;
}

std::optional<Size> PictureHeader::readSize(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return std::nullopt;
    // A JPEG's frame header can follow large metadata blocks; 256 KiB covers
    // every picture the game ships.
    std::string bytes(256 * 1024, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer ends the read early, but gcount still tells how much arrived;
    // trimming keeps the zero padding from being parsed.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return parseSize(bytes);
}

}  // namespace vg
