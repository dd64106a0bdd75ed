/*
 * Computes SHA-256 through OpenSSL's EVP interface, either over one block of memory or over raster
 * pieces as they arrive. The incremental form keeps one digest context and a count of the cells
 * fed so far. Pieces must come in ascending grid order; gaps between them and after the last are
 * fed as cells without a verdict, so the result equals the hash of the full raster. Finish returns
 * the hash and restarts the digest for the next raster.
 */
#include "output/RasterDigest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/Errors.h"

namespace orbitscope {

namespace {

[[noreturn]] void Fail() {
    throw Exception("Не удалось вычислить SHA-256");
}

// The library's own cleanup at exit would run before long-lived worker threads end and drop
// the key that frees their per-thread state; without it each thread frees its own as it ends.
void Prepare() {
    // The static is initialised once, even when several threads arrive together. The option works
    // only in the library's first initialisation, so Prepare has to run before any other OpenSSL
    // call.
    static const bool prepared = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
    if (!prepared) Fail();
}

std::string Hex(const unsigned char* digest, unsigned int length) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of each byte goes first: 0x3F becomes "3f".
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xF];
    }
    return hex;
}

}  // namespace

std::string RasterHash(const VerdictRaster& raster, const std::atomic<bool>* stopRequested) {
    return Sha256Hex(raster.cells.data(), raster.cells.size(), stopRequested);
}

std::string Sha256Hex(const void* bytes, std::size_t size, const std::atomic<bool>* stopRequested) {
    // Some 8 ms of hashing between looks at the stop.
    constexpr std::size_t kBytesPerLook = std::size_t{4} << 20;
    Prepare();
    const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(),
                                                                     EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) Fail();
    const auto* at = static_cast<const unsigned char*>(bytes);
    // 10 MiB goes in as parts of 4, 4 and 2 MiB. With size 0 the loop never runs, so the stop is
    // not looked at and the hash of empty input is returned.
    for (std::size_t done = 0; done < size; done += kBytesPerLook) {
        if (stopRequested != nullptr && stopRequested->load(std::memory_order_relaxed)) {
            throw RunStopped();
        }
        const std::size_t part = std::min(kBytesPerLook, size - done);
        if (EVP_DigestUpdate(context.get(), at + done, part) != 1) Fail();
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) Fail();
    return Hex(digest.data(), length);
}

// The comma operator makes Prepare run before the context is created.
RasterDigest::RasterDigest() : context_((Prepare(), EVP_MD_CTX_new())) {
    if (context_ == nullptr) Fail();
    Clear();
}

RasterDigest::~RasterDigest() {
    EVP_MD_CTX_free(context_);
}

void RasterDigest::Clear() {
    // Initialising again discards whatever was fed, so this also serves a context that is half
    // filled or already finalised.
    if (EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) != 1) Fail();
    added_ = 0;
    ordered_ = true;
}

void RasterDigest::Feed(const void* bytes, std::size_t size) {
    if (EVP_DigestUpdate(context_, bytes, size) != 1) Fail();
}

void RasterDigest::FeedNone(std::uint64_t cells) {
    // One block of at most 65536 cells is fed repeatedly, which bounds the memory for a large gap:
    // 150000 cells go in as 65536, 65536 and 18928.
    const std::vector<std::int8_t> none(std::min<std::uint64_t>(cells, 1 << 16),
                                        VerdictRaster::kNone);
    for (std::uint64_t left = cells; left > 0; left -= std::min<std::uint64_t>(left, none.size())) {
        Feed(none.data(), std::min<std::uint64_t>(left, none.size()));
    }
    added_ += cells;
}

void RasterDigest::Add(const RasterPiece& piece) {
    // SHA-256 cannot take back or reorder bytes, so a piece that starts before the fed cells end
    // spoils the digest. Later pieces are then ignored until Clear.
    if (!ordered_ || piece.firstCell < added_) {
        ordered_ = false;
        return;
    }
    // With 100 cells fed, a piece of 20 codes at cell 150 first adds 50 cells without a verdict,
    // and added_ ends at 170.
    FeedNone(piece.firstCell - added_);
    cells_.assign(piece.codes.begin(), piece.codes.end());
    // An extra's cell is numbered in the whole grid, hence the subtraction. Its verdict replaces
    // the piece's code, so this must precede Feed.
    for (const RasterExtra& extra : piece.extras)
        cells_[extra.cell - piece.firstCell] = extra.verdict;
    Feed(cells_.data(), cells_.size());
    added_ += cells_.size();
}

std::optional<std::string> RasterDigest::Finish(std::uint64_t cells) {
    // More cells than the raster holds would make the subtraction below wrap around. On this
    // return the state is left as it was, so Clear is needed before reuse.
    if (!ordered_ || added_ > cells) return std::nullopt;
    FeedNone(cells - added_);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_, digest.data(), &length) != 1) Fail();
    Clear();
    return Hex(digest.data(), length);
}

}  // namespace orbitscope
