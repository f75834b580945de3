// Small coders for the four transfer encodings, all single passes.
#include "TransferCoders.h"

#include "Cp1251.h"

#include <array>
#include <string_view>

namespace TransferCoders {

namespace {

// 45 bytes are 15 whole groups of three, so a group cut short can occur only in the last line. The
// count also has to stay below 64, because it is written as one character of the alphabet.
constexpr qsizetype kBytesPerLine = 45;

// A 64-character alphabet of the uuencode family; `zeroAlias` is a second
// character that also decodes to 0 (the space of old uuencoders).
struct LineAlphabet {
    std::array<char, 64> encode{};
    // Indexed by the unsigned byte, with -1 for a character outside the alphabet. The elements are
    // int so that -1 stays apart from the values 0 to 63.
    std::array<int, 256> decode{};
    const char *name;

    // `letters` must hold at least 64 characters, as the loop reads that many unchecked. A
    // `zeroAlias` of 0 means there is no second zero character.
    LineAlphabet(std::string_view letters, char zeroAlias, const char *codingName) : name(codingName) {
        decode.fill(-1);
        for (int v = 0; v < 64; ++v) {
            encode[v] = letters[v];
            decode[static_cast<unsigned char>(letters[v])] = v;
        }
        // Only the decode side learns the alias, so the encoder keeps writing letters[0] for the
        // value 0.
        if (zeroAlias) decode[static_cast<unsigned char>(zeroAlias)] = 0;
    }
};

const LineAlphabet &uuAlphabet() {
    // Value v is the character 32 + v, except that 0 is the backquote.
    static const LineAlphabet alphabet("`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_", ' ',
                                       "uuencoded");
    return alphabet;
}

const LineAlphabet &xxAlphabet() {
    static const LineAlphabet alphabet("+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 0,
                                       "xxencoded");
    return alphabet;
}

// Splits 24 bits into four 6-bit values, taking absent bytes as 0. `n` is the count of bytes left
// in the line, at least 1 and possibly more than 3. The bytes of "Cat" (67, 97, 116) give the
// values 16, 54, 5 and 52, which is "0V%T" in the uuencode alphabet.
void encodeGroup(QByteArray &out, const std::array<char, 64> &enc, const unsigned char *in, qsizetype n) {
    const unsigned b0 = in[0];
    const unsigned b1 = n > 1 ? in[1] : 0;
    const unsigned b2 = n > 2 ? in[2] : 0;
    out += enc[b0 >> 2];
    out += enc[((b0 & 3) << 4) | (b1 >> 4)];
    out += enc[((b1 & 15) << 2) | (b2 >> 6)];
    out += enc[b2 & 63];
}

QByteArray encodeLines(const QByteArray &bytes, const LineAlphabet &alphabet) {
    QByteArray out;
    // Four characters for three bytes, three more per line for the length character and CR LF, and
    // a little slack for the last group and line.
    out.reserve(bytes.size() / 3 * 4 + bytes.size() / kBytesPerLine * 3 + 8);
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (qsizetype start = 0; start < bytes.size(); start += kBytesPerLine) {
        if (start > 0) out += "\r\n";
        const qsizetype n = std::min(kBytesPerLine, bytes.size() - start);
        // `n` is 1 to 45 here, so the encoder writes no line of length 0, which the decoder would
        // take as the end of the data.
        out += alphabet.encode[n];
        for (qsizetype g = 0; g < n; g += 3) encodeGroup(out, alphabet.encode, data + start + g, n - g);
    }
    return out;
}

std::string_view trimmedRight(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    return line;
}

// Cannot swallow a data line: the uuencode alphabet has no small letters and the xxencode one has
// no space. For "begin 644 a.txt" the scan stops at index 9, on the space after the mode; at least
// one octal digit is required.
bool isBeginLine(std::string_view line) {
    // "begin", a space, the octal file mode and a space.
    if (!line.starts_with("begin ")) return false;
    std::size_t k = 6;
    while (k < line.size() && line[k] >= '0' && line[k] <= '7') ++k;
    return k > 6 && k < line.size() && line[k] == ' ';
}

// Decodes one data line; false when it is the line of length 0 that ends
// the data.
bool decodeLine(std::string_view line, const LineAlphabet &alphabet, QByteArray &out) {
    const auto value = [&](char c) {
        const int v = alphabet.decode[static_cast<unsigned char>(c)];
        if (v < 0) throw CoderError(std::string("Invalid character in ") + alphabet.name + " text.");
        return unsigned(v);
    };
    // The line must not be empty; decodeLines skips empty ones. Lengths up to 63 are accepted, not
    // just the 45 the encoder writes.
    const qsizetype n = value(line[0]);
    if (n == 0) return false;
    // The least length is 4n/3 rounded up: 2 characters for one byte, 3 for two, 4 for three.
    const std::string_view body = line.substr(1);
    // Enough characters to carry n bytes; the pad characters of the last
    // group may be missing.
    if (qsizetype(body.size()) < (n * 4 + 2) / 3)
        throw CoderError(std::string("Truncated line in ") + alphabet.name + " text.");
    qsizetype written = 0;
    // The loop stops once n bytes are written, so characters after the last needed group are
    // neither read nor checked. Pad characters missing from that group count as 0.
    for (std::size_t g = 0; written < n; g += 4) {
        unsigned v[4] = {0, 0, 0, 0};
        for (std::size_t k = 0; k < 4 && g + k < body.size(); ++k) v[k] = value(body[g + k]);
        // The cast to char keeps the low 8 bits, which drops the bits already used by the byte
        // before. With 54 and 5 the middle byte is 864 | 1 = 0x361, cut to 0x61, "a".
        const char group[3] = {char((v[0] << 2) | (v[1] >> 4)), char((v[1] << 4) | (v[2] >> 2)),
                               char((v[2] << 6) | v[3])};
        const qsizetype take = std::min<qsizetype>(3, n - written);
        out.append(group, take);
        written += take;
    }
    return true;
}

// Walks the text line by line and lets decodeLine append to `out`. Running out of text without an
// end mark is no error, and whatever follows an end mark is ignored.
QByteArray decodeLines(const QByteArray &text, const LineAlphabet &alphabet) {
    QByteArray out;
    out.reserve(text.size() / 4 * 3);
    const std::string_view all(text.constData(), std::size_t(text.size()));
    std::size_t pos = 0;
    bool first = true;
    while (pos < all.size()) {
        std::size_t end = all.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view line = all.substr(pos, end - pos);
        // CR LF is stepped over as one break, a lone CR or LF as one character. On a last line
        // without a break `pos` passes the size and ends the loop.
        pos = end + ((end + 1 < all.size() && all[end] == '\r' && all[end + 1] == '\n') ? 2 : 1);
        if (line.empty()) continue;
        // Only the first line that is not empty may be a header; a later "begin" line goes to
        // decodeLine like data.
        if (first && isBeginLine(line)) {
            first = false;
            continue;
        }
        first = false;
        // Trimming serves the comparison alone. decodeLine gets the line untrimmed, because
        // trailing spaces are zero values in old uuencoded text and removing them could make the
        // line look truncated.
        if (trimmedRight(line) == "end" || !decodeLine(line, alphabet, out)) break;
    }
    return out;
}

// Base64 values, -1 outside the alphabet.
const std::array<int, 256> &base64Values() {
    static const std::array<int, 256> values = [] {
        std::array<int, 256> v{};
        v.fill(-1);
        const std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) v[static_cast<unsigned char>(letters[i])] = i;
        return v;
    }();
    return values;
}

bool isBase64Blank(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }

[[noreturn]] void invalidBase64() { throw CoderError("Invalid character in Base64 text."); }

constexpr char kHexDigits[] = "0123456789ABCDEF";

void appendEscaped(QByteArray &out, unsigned char byte) {
    out += '=';
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 15];
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void decodeQuotedLine(std::string_view line, QByteArray &out) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Both digits must lie inside the line, so a "=" with fewer than two characters after it
        // is copied as it stands. "=3D" gives 3 * 16 + 13 = 61, the "=" itself.
        if (line[i] == '=' && i + 2 < line.size() && hexValue(line[i + 1]) >= 0 && hexValue(line[i + 2]) >= 0) {
            out += char(hexValue(line[i + 1]) * 16 + hexValue(line[i + 2]));
            i += 2;
        } else {
            out += line[i];
        }
    }
}

} // namespace

namespace {

[[noreturn]] void notSingleByte() {
    throw CoderError("The selection holds characters that are not in Windows-1251; "
                     "the transfer encodings work on Windows-1251 text only.");
}

} // namespace

QByteArray selectionBytes(QStringView text) {
    bool lossless = true;
    QByteArray bytes = Cp1251::encode(text, &lossless);
    if (!lossless) notSingleByte();
    return bytes;
}

QByteArray selectionBytesOfUtf8(QByteArrayView utf8) {
    bool lossless = true;
    QByteArray bytes = Cp1251::encodeUtf8CrLf(utf8, &lossless);
    if (!lossless) notSingleByte();
    return bytes;
}

QByteArray base64Encode(const QByteArray &bytes) { return bytes.toBase64(); }

QByteArray base64Decode(const QByteArray &text) {
    // Counts the raw length, blanks included: 76 letters and one CR LF make 78 and are refused,
    // while two such lines make 156 and pass.
    if (text.size() % 4 != 0) throw CoderError("Uneven size in DecodeToStream.");
    const auto &values = base64Values();
    QByteArray out;
    out.reserve(text.size() / 4 * 3);
    // Old bits are never cleared; they shift out of the unsigned value, and the mask below picks
    // the byte. For "Q2" the buffer is 16 * 64 + 54 = 1078 with 12 bits, and 1078 >> 4 is 67, "C".
    unsigned buffer = 0;
    int bits = 0;
    // Counted apart from the length check because blanks count there but belong to no group. "QQ"
    // and CR LF pass with two letters and no padding, and give the one byte "A".
    qsizetype letters = 0;
    qsizetype padding = 0;
    for (char c : text) {
        if (isBase64Blank(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int v = values[static_cast<unsigned char>(c)];
        if (v < 0 || padding > 0) invalidBase64(); // a letter after the padding is as wrong as a stray character
        ++letters;
        buffer = (buffer << 6) | unsigned(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((buffer >> bits) & 0xFF);
        }
    }
    // A last group of one letter carries no byte; padding must complete it.
    if (letters % 4 == 1 || padding > 2 || (padding > 0 && (letters + padding) % 4 != 0)) invalidBase64();
    return out;
}

QByteArray uuEncode(const QByteArray &bytes) { return encodeLines(bytes, uuAlphabet()); }

QByteArray xxEncode(const QByteArray &bytes) { return encodeLines(bytes, xxAlphabet()); }

QByteArray uuDecode(const QByteArray &text) { return decodeLines(text, uuAlphabet()); }

QByteArray xxDecode(const QByteArray &text) { return decodeLines(text, xxAlphabet()); }

QByteArray quotedPrintableEncode(const QByteArray &bytes) {
    constexpr qsizetype kMaxLine = 76;
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 4);
    qsizetype lineLength = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        // Only the pair CR LF is a line break; a lone CR or LF falls through and is written as =0D
        // or =0A.
        const bool hardBreak = byte == '\r' && i + 1 < n && bytes.at(i + 1) == '\n';
        if (hardBreak) {
            out += "\r\n";
            lineLength = 0;
            ++i;
            continue;
        }
        // True for the last byte before a CR LF or the end of the input. It decides both whether a
        // blank must be escaped and whether column 76 may be used.
        const bool atLineEnd = i + 1 == n || (bytes.at(i + 1) == '\r' && i + 2 < n && bytes.at(i + 2) == '\n');
        const bool blank = byte == ' ' || byte == '\t';
        const bool literal = (byte >= 33 && byte <= 126 && byte != '=') || (blank && !atLineEnd);
        const qsizetype width = literal ? 1 : 3;
        // The last token of a line may fill all 76 columns; others leave one
        // for the soft break.
        if (lineLength + width > (atLineEnd ? kMaxLine : kMaxLine - 1)) {
            // Broken before the token is written, so an "=XX" is never split. With 75 columns
            // filled, a letter ending the line still fits as the 76th; otherwise the "=" takes
            // that column and the letter starts the next line.
            out += "=\r\n";
            lineLength = 0;
        }
        if (literal)
            out += char(byte);
        else
            appendEscaped(out, byte);
        lineLength += width;
    }
    return out;
}

QByteArray quotedPrintableDecode(const QByteArray &text) {
    QByteArray out;
    out.reserve(text.size());
    const std::string_view all(text.constData(), std::size_t(text.size()));
    std::size_t pos = 0;
    while (pos < all.size()) {
        std::size_t end = all.find_first_of("\r\n", pos);
        const bool hasBreak = end != std::string_view::npos;
        if (!hasBreak) end = all.size();
        const std::size_t breakLength = !hasBreak                                                            ? 0
                                        : (all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n') ? 2
                                                                                                             : 1;
        // Trimming comes before the test for "=", so a soft break followed by blanks is still
        // recognised. It also comes before decoding, so a blank written as "=20" at a line end is
        // kept.
        std::string_view line = trimmedRight(all.substr(pos, end - pos));
        const bool softBreak = line.ends_with('=');
        if (softBreak) line.remove_suffix(1);
        decodeQuotedLine(line, out);
        // A hard break is copied as it was found, be it CR LF, CR or LF. Without one the length is
        // 0, nothing is added, and `pos` reaches the end of the text.
        if (!softBreak) out += QByteArray(all.data() + end, qsizetype(breakLength));
        pos = end + breakLength;
    }
    return out;
}

} // namespace TransferCoders
