// Image decoding: the engine's PNG and JPEG loaders against the libraries used directly on the same files
// (libpng's simplified reader, plain libjpeg-turbo scanline decoding), to show the loaders' own overhead; and the
// software texture decoders (DXT1, DXT5, ETC1, PVRTC 4 and 2 bpp) in pixels per second.
// Needs vorn_graphics (libpng, libjpeg).

#include "engine/graphics/image/DxtDecoder.h"
#include "engine/graphics/image/Etc1Decoder.h"
#include "engine/graphics/image/ImageLoader.h"
#include "engine/graphics/image/PvrtcDecoder.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The width and height used for the generated picture and for the decoders' output. One iteration
// therefore counts 1024 * 1024 = 1,048,576 items, so items per second reads as pixels per second
// and compares across formats.
constexpr int kSide = 1024;

// A read-only file over bytes already in memory, so no disk time enters the measurement. It keeps
// a reference, not a copy, so the vector must outlive it; here that is the static picture in
// PngFile or JpegFile.
class BytesFile : public Vorn::File {
public:
    explicit BytesFile(const Bytes& bytes) : bytes(bytes) {}
    int Read(void* buffer, int count) override {
        // A negative count becomes 0 and a long one is cut to what is left, so a read at the end
        // returns 0. With 10 bytes, position 8 and count 4, n is 2.
        const size_t n = std::min(size_t(count > 0 ? count : 0), bytes.size() - position);
        std::memcpy(buffer, bytes.data() + position, n);
        position += n;
        return int(n);
    }
    int Write(const void*, int) override { return 0; }
    bool Seek(int offset, int whence) override {
        // A whence other than kSeekSet or kSeekCurrent counts from the end. The sum is done in
        // long long so that a large offset cannot overflow int.
        const long long base = whence == kSeekSet ? 0 : whence == kSeekCurrent ? (long long)position : (long long)bytes.size();
        // Seeking exactly to the end is allowed, beyond it is refused and leaves position alone.
        // This keeps position <= size, without which the unsigned subtraction in Read would wrap.
        if (base + offset < 0 || base + offset > (long long)bytes.size())
            return false;
        position = size_t(base + offset);
        return true;
    }
    int Tell() override { return int(position); }
    int Length() override { return int(bytes.size()); }
    bool Close() override { return true; }

private:
    const Bytes& bytes;
    size_t position = 0;
};

// A picture with gradients, edges and some noise, so both codecs do realistic work.
Bytes Picture(int channels) {
    Bytes out(size_t(kSide) * kSide * size_t(channels));
    // The fixed seed gives identical pixels on each run, so the encoded files and the timings stay
    // comparable.
    uint32_t seed = 1;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            for (int c = 0; c < channels; ++c) {
                seed = seed * 1664525u + 1013904223u;
                // A slope that differs per channel, plus 60 on alternate 64-pixel squares, plus
                // noise of 0 to 7 from the top three bits of seed. At x = 64, y = 0, c = 0 this is
                // 16 + 60 + noise, so 76 to 83. Sums above 255 wrap in the cast below, which adds
                // more hard edges.
                const int v = (x * (c + 1) + y * (3 - c)) / 4 + (((x / 64) ^ (y / 64)) & 1) * 60 + int(seed >> 29);
                out[(size_t(y) * kSide + size_t(x)) * size_t(channels) + size_t(c)] = uint8_t(v);
            }
    return out;
}

// Encodes on the first call and returns the same bytes afterwards. The benchmarks fetch the
// reference before their loops, so encoding is not timed.
const Bytes& PngFile() {
    static Bytes file = [] {
        const Bytes pixels = Picture(4);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = kSide;
        image.height = kSide;
        image.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        // With a null buffer libpng just reports the size needed; the next call does the writing
        // into a buffer of that size.
        png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
        Bytes out(size);
        png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
        // The writing call sets size to the bytes actually produced, so the vector is trimmed to
        // the real end of the PNG.
        out.resize(size);
        return out;
    }();
    return file;
}

const Bytes& JpegFile() {
    static Bytes file = [] {
        const Bytes pixels = Picture(3);
        jpeg_compress_struct cinfo;
        jpeg_error_mgr error;
        // The error manager has to be in place before jpeg_create_compress, which may already
        // report through it. The standard one ends the process on a fatal error, hence no error
        // paths here.
        cinfo.err = jpeg_std_error(&error);
        jpeg_create_compress(&cinfo);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        // Starting from a null buffer makes libjpeg allocate and grow the memory itself; the
        // caller then owns it and must free it.
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = kSide;
        cinfo.image_height = kSide;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        // Reads in_color_space to choose the defaults, so it comes after the input fields and
        // before the quality, which it would otherwise reset.
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 85, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            // The cast is needed because JSAMPROW is not const; the compressor just reads the row.
            // jpeg_write_scanlines advances next_scanline, which moves both the row and the loop
            // on.
            JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + size_t(cinfo.next_scanline) * kSide * 3;
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        // buffer and size are final once jpeg_finish_compress has run. Destroying the compressor
        // leaves this memory alone, so it is copied and then freed by hand.
        Bytes out(buffer, buffer + size);
        free(buffer);
        return out;
    }();
    return file;
}

void LoaderDecode(benchmark::State& state, const Bytes& file) {
    for (auto _ : state) {
        // A new file per iteration, because decoding moves the position and the next pass must
        // start at byte 0.
        Vorn::SmartPtr<Vorn::File> f = new BytesFile(file);
        Vorn::SmartPtr<Vorn::PixelData> pixels = Vorn::ImageLoader::LoadPixels(f.Get());
        benchmark::DoNotOptimize(pixels.Get());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_PngLoader(benchmark::State& state) { LoaderDecode(state, PngFile()); }

void BM_PngLibpngSimplified(benchmark::State& state) {
    const Bytes& file = PngFile();
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        // The begin call filled in the file's own format; overwriting it requests blue-first
        // output. It must happen before PNG_IMAGE_SIZE, which depends on the format: 1024 * 1024 *
        // 4 = 4,194,304 bytes here.
        image.format = PNG_FORMAT_BGRA;
        std::unique_ptr<uint8_t[]> out(new uint8_t[PNG_IMAGE_SIZE(image)]); // as the loader: not zero-filled
        png_image_finish_read(&image, nullptr, out.get(), 0, nullptr);
        benchmark::DoNotOptimize(out.get());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

// Plain libpng, as a program would use it without the engine: rows read from memory one at a time with the
// loader's transforms (8-bit, blue first) into a buffer that is not zero-filled.
struct MemoryReader {
    const Bytes* file;
    // Offset of the next byte to hand to libpng; it stays at or below the file's size.
    size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // libpng expects the full length or no return at all. png_error does not return: it jumps to
    // the setjmp in PlainLibpngDecode.
    if (length > reader->file->size() - reader->position)
        png_error(png, "short");
    std::memcpy(out, reader->file->data() + reader->position, length);
    reader->position += length;
}

void PlainLibpngDecode(const Bytes& file) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    MemoryReader reader{&file, 0};
    // Reached a second time, with a nonzero value, when libpng reports an error. png and info are
    // set before this point and not changed after it, so their values are still defined for the
    // clean-up.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return;
    }
    png_set_read_fn(png, &reader, &ReadFromMemory);
    png_read_info(png, info);
    png_set_strip_16(png);
    png_set_bgr(png);
    // Applies the transforms requested above to info, so the row size read next describes the
    // converted rows: 1024 * 4 = 4096 bytes for this file.
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    std::unique_ptr<uint8_t[]> out(new uint8_t[rowBytes * height]);
    // A single pass over the rows is enough because the PNG from PngFile is not interlaced.
    for (png_uint_32 y = 0; y < height; ++y)
        png_read_row(png, out.get() + rowBytes * y, nullptr);
    png_read_end(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(out.get());
}

void BM_PngLibpngRows(benchmark::State& state) {
    const Bytes& file = PngFile();
    for (auto _ : state)
        PlainLibpngDecode(file);
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

// The loader and plain libpng on the same file, alternating within one run; iteration time is the loader's, and
// ratio = loader time / libpng time over the whole run.
void BM_PngLoaderVsLibpngRows(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const Bytes& file = PngFile();
    double loaderSeconds = 0, libpngSeconds = 0;
    for (auto _ : state) {
        const Clock::time_point a = Clock::now();
        {
            Vorn::SmartPtr<Vorn::File> f = new BytesFile(file);
            Vorn::SmartPtr<Vorn::PixelData> pixels = Vorn::ImageLoader::LoadPixels(f.Get());
            benchmark::DoNotOptimize(pixels.Get());
        }
        // The braces above end the lifetime of the loader's file and pixels before this clock
        // reading, so their release counts as loader time, just as PlainLibpngDecode frees its own
        // buffers within its share.
        const Clock::time_point b = Clock::now();
        PlainLibpngDecode(file);
        const Clock::time_point c = Clock::now();
        const double loader = std::chrono::duration<double>(b - a).count();
        loaderSeconds += loader;
        libpngSeconds += std::chrono::duration<double>(c - b).count();
        // Reports the loader's share alone as the iteration time; this takes effect through
        // UseManualTime in the registration.
        state.SetIterationTime(loader);
    }
    // kAvgIterations divides the total by the iteration count: 0.5 s over 100 iterations shows as
    // 5 ms per decode.
    state.counters["libpng_ms"] = benchmark::Counter(libpngSeconds * 1000, benchmark::Counter::kAvgIterations);
    // Above 1 the loader is slower: 0.6 s against 0.5 s gives 1.2. The test avoids dividing by
    // zero.
    state.counters["ratio"] = libpngSeconds > 0 ? loaderSeconds / libpngSeconds : 0;
}

void BM_JpegLoader(benchmark::State& state) { LoaderDecode(state, JpegFile()); }

void BM_JpegLibjpegTurbo(benchmark::State& state) {
    const Bytes& file = JpegFile();
    for (auto _ : state) {
        // The loader reads the file into memory too; neither buffer is zero-filled, as in the loader.
        std::unique_ptr<uint8_t[]> copy(new uint8_t[file.size()]);
        std::memcpy(copy.get(), file.data(), file.size());
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr error;
        cinfo.err = jpeg_std_error(&error);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, copy.get(), file.size());
        jpeg_read_header(&cinfo, TRUE);
        // Must sit between jpeg_read_header, which sets a default, and jpeg_start_decompress,
        // which fixes the output format. JCS_EXT_BGR is a libjpeg-turbo extension with three bytes
        // per pixel.
        cinfo.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&cinfo);
        // output_width and output_height are valid once decompression has started, so the buffer
        // cannot be allocated earlier.
        std::unique_ptr<uint8_t[]> out(new uint8_t[size_t(cinfo.output_width) * cinfo.output_height * 3]);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = out.get() + size_t(cinfo.output_scanline) * cinfo.output_width * 3;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        // libjpeg treats finishing before the last scanline as an error, so the loop above has to
        // read the whole picture first.
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(out.get());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

Bytes RandomBlocks(size_t n) {
    Bytes out(n);
    uint32_t seed = 5;
    for (uint8_t& b : out) {
        seed = seed * 1664525u + 1013904223u;
        // Takes the top byte because the low bits of such a generator repeat quickly; the lowest
        // one simply alternates.
        b = uint8_t(seed >> 24);
    }
    return out;
}

// Times decode alone: input and output are allocated once, outside the loop. outBytes must cover
// what decode writes for kSide x kSide pixels. The callable is a template parameter, so the
// compiler can inline it.
template <typename Decode>
void SoftwareDecode(benchmark::State& state, size_t dataSize, size_t outBytes, Decode decode) {
    const Bytes blocks = RandomBlocks(dataSize);
    Bytes out(outBytes);
    for (auto _ : state) {
        decode(blocks.data(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide); // items/s = pixels/s
}

void BM_DecodeDXT1(benchmark::State& state) {
    // A DXT1 block takes 8 bytes for 4 x 4 pixels. The output is one uint16_t per pixel, hence 2
    // bytes each and the cast in the lambda.
    SoftwareDecode(state, Vorn::DxtDecoder::DataSize(kSide, kSide, 8), size_t(kSide) * kSide * 2,
                   [](const uint8_t* in, uint8_t* out) {
                       Vorn::DxtDecoder::DecodeDXT1(in, kSide, kSide, reinterpret_cast<uint16_t*>(out));
                   });
}
void BM_DecodeDXT5(benchmark::State& state) {
    // DXT5 blocks are 16 bytes, and the output is 4 bytes per pixel.
    SoftwareDecode(state, Vorn::DxtDecoder::DataSize(kSide, kSide, 16), size_t(kSide) * kSide * 4,
                   [](const uint8_t* in, uint8_t* out) { Vorn::DxtDecoder::DecodeDXT5(in, kSide, kSide, out); });
}
void BM_DecodeETC1(benchmark::State& state) {
    // The 3 in the buffer size and the 3 passed to Decode are both bytes per output pixel and must
    // change together.
    SoftwareDecode(state, Vorn::Etc1Decoder::DataSize(kSide, kSide), size_t(kSide) * kSide * 3,
                   [](const uint8_t* in, uint8_t* out) { Vorn::Etc1Decoder::Decode(in, kSide, kSide, out, 3); });
}
void BM_DecodePVRTC4(benchmark::State& state) {
    SoftwareDecode(state, Vorn::PvrtcDecoder::DataSize(kSide, kSide, 4), size_t(kSide) * kSide * 4,
                   [](const uint8_t* in, uint8_t* out) { Vorn::PvrtcDecoder::Decode(in, kSide, kSide, 4, out); });
}
void BM_DecodePVRTC2(benchmark::State& state) {
    // The bits per pixel are given twice, to size the input and to select the decoding; the two
    // must agree or the decoder would expect a different amount of data.
    SoftwareDecode(state, Vorn::PvrtcDecoder::DataSize(kSide, kSide, 2), size_t(kSide) * kSide * 4,
                   [](const uint8_t* in, uint8_t* out) { Vorn::PvrtcDecoder::Decode(in, kSide, kSide, 2, out); });
}

} // namespace

BENCHMARK(BM_PngLoader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngLibpngSimplified)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngLibpngRows)->Unit(benchmark::kMillisecond);
// Without UseManualTime the reported time would include the plain libpng decode that shares each
// iteration.
BENCHMARK(BM_PngLoaderVsLibpngRows)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegLoader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegLibjpegTurbo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeDXT1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeDXT5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeETC1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePVRTC4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePVRTC2)->Unit(benchmark::kMillisecond);
