// Fuzz target: the BMP readers, on bytes in memory, as a file in the data folder and as a
// stored archive member.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "engine/bmp_picture.h"
#include "engine/display.h"
#include "platform/files.h"
#include "tools/lib/le_bytes.h"

namespace {

// Feeds each input to the 8-bit and the high-colour decoder in memory, then through the file
// loader and the archive loaders by way of two files rewritten on each run. A refused picture is
// fine; an accepted one with inconsistent sizes aborts, which the fuzzer reports as a crash. The
// folder made at start-up must exist before the first input.
std::filesystem::path g_data;

void WriteRaw(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void CheckPicture8(const ImageBuf& image) {
  if (image.width <= 0 || image.height <= 0) std::abort();
  if (image.pixels.size() != size_t(image.width) * size_t(image.height)) std::abort();
  if (image.palette.size() != 256 || !image.pixels16.empty()) std::abort();
}

void CheckPicture16(const ImageBuf& image) {
  if (image.width <= 0 || image.height <= 0) std::abort();
  if (image.pixels16.size() != size_t(image.width) * size_t(image.height)) std::abort();
  if (!image.pixels.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/vostrim-fuzz-bmp-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  g_data = pattern;
  // Registered after g_data was constructed, so it runs before that path is destroyed.
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(g_data, ec);
  });
  platform::SetDataDir(g_data / "data");
  std::filesystem::create_directories(g_data / "data");
  SetPixelFormatFor(platform::PixelLayout::Rgb565);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bmp(data, size);
  ImageBuf image;
  if (DecodeBmp8(bmp, &image)) CheckPicture8(image);
  ImageBuf hi;
  if (DecodeBmpHiColour(bmp, &hi)) CheckPicture16(hi);

  WriteRaw(g_data / "data" / "f.bmp", bmp);
  ImageBuf from_file;
  const int32_t file_ok = LoadImageFile("f.bmp", &from_file);
  if (file_ok) CheckPicture8(from_file);
  // Loader and decoder must agree on the same bytes, and success must be exactly 1.
  if (file_ok != (DecodeBmp8(bmp, &image) ? 1 : 0)) std::abort();

  // The same bytes as a stored member of an archive.
  std::vector<uint8_t> pac;
  AppendText(pac, "PAC_FILE");
  pac.push_back(0);
  AppendLe32(pac, 1);
  AppendText(pac, "f.bmp");
  pac.resize(13 + 16, 0);
  // The head takes 8 + 1 + 4 = 13 bytes and the entry 16 + 4 = 20, so the member starts at 33; the
  // entry holds 29, four less.
  AppendLe32(pac, 13 + 20 - 4);
  AppendText(pac, "STOR");
  AppendLe32(pac, static_cast<uint32_t>(size));
  AppendBytes(pac, bmp);
  WriteRaw(g_data / "data" / "g.pac", pac);
  ImageBuf member;
  if (LoadImage8FromPac("g.pac", "f.bmp", &member)) CheckPicture8(member);
  if (LoadImage16FromPac("g.pac", "F.BMP", &member)) CheckPicture16(member);
  LoadHiColourImageFromPac("g.pac", "f.bmp", &member);
  // The result is ignored: whatever member holds now, even after a failed load, must pass as a
  // 16-bit picture.
  if (!member.Empty()) CheckPicture16(member);
  return 0;
}
