// Every label's codes scan back to exactly its pager's identity: a table of identities, on a roll
// and on a sheet, in English and in Chinese, drawn to PNG and to PDF (rasterised as a printer
// would), read by zbarimg.

#include <gtest/gtest.h>

#include <tuple>

#include "labels/LabelWriter.h"
#include "support/TempFolder.h"
#include "support/ToolOutput.h"

namespace pager {
namespace {

using labels::LabelLanguage;
using labels::LabelLayout;
using labels::OutputTarget;

LogRecord written(std::uint32_t address1, std::string serial, std::string hash, std::string pool,
                  std::string source) {
  LogRecord record;
  record.time = "2026-05-01T10:00:00Z";
  record.outcome = "Write OK!!!";
  record.address = {address1, 2000000};
  record.serialNumber = std::move(serial);
  record.imageSha256 = std::move(hash);
  record.pool = std::move(pool);
  record.source = std::move(source);
  return record;
}

// The highest and lowest address 1, serial numbers of one digit and of ten, a pool, a manifest row
// and a long file name that the label has to shorten.
const std::vector<LogRecord>& identities() {
  static const std::vector<LogRecord> records{
      written(2097151, "9999999999", sha256Hex(std::vector<std::uint8_t>(23552, 0xFF)), "order-2026-05", ""),
      written(1, "7", sha256Hex(std::vector<std::uint8_t>(23552, 0)), "", "order.csv row 12"),
      written(1234567, "0000012000", std::string(64, 'f'), "",
              "/home/technician/orders/a-very-long-folder-name/pager-settings.sav"),
  };
  return records;
}

std::multiset<std::string> expectedCodes() {
  std::multiset<std::string> codes;
  for (const LogRecord& record : identities()) {
    codes.insert("QR-Code:" + labels::identityCode(record));
    codes.insert("CODE-128:" + record.serialNumber);
  }
  return codes;
}

std::multiset<std::string> codesOfPages(const std::set<std::filesystem::path>& pages) {
  std::multiset<std::string> codes;
  for (const std::filesystem::path& page : pages) codes.merge(testing::decodedCodes(page));
  return codes;
}

class LabelCodes
    : public testing::TempFolder,
      public ::testing::WithParamInterface<std::tuple<LabelLayout, LabelLanguage, OutputTarget::Kind>> {
 protected:
  void SetUp() override {
    if (!testing::programFound("zbarimg") || !testing::programFound("pdftoppm"))
      GTEST_SKIP()
          << "zbarimg or pdftoppm is missing: scripts/install-deps installs zbar-tools and poppler-utils";
    TempFolder::SetUp();
  }

  // The labels of identities() into `file`, and the pages they came out on, as PNG.
  std::set<std::filesystem::path> drawnPages(OutputTarget::Kind kind) {
    const auto [layout, language, ignored] = GetParam();
    const std::filesystem::path file =
        folder() / (kind == OutputTarget::Kind::png ? "labels.png" : "labels.pdf");
    labels::LabelWriter writer({kind, file.string()}, layout, language);
    EXPECT_EQ(writer.problem(), "");
    for (const LogRecord& record : identities()) EXPECT_EQ(writer.add(record), "");
    EXPECT_EQ(writer.finish(), "");
    if (kind == OutputTarget::Kind::pdf)
      return testing::rasterised(file, folder() / "page").value_or(std::set<std::filesystem::path>{});
    std::set<std::filesystem::path> pages;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) pages.insert(entry.path());
    return pages;
  }
};

TEST_P(LabelCodes, EveryCodeScansBackToExactlyItsIdentity) {
  const auto [layout, language, kind] = GetParam();
  const std::set<std::filesystem::path> pages = drawnPages(kind);
  // A page per label on a roll; one page holds all three on a sheet.
  EXPECT_EQ(pages.size(), layout == LabelLayout::roll ? identities().size() : 1U);
  EXPECT_EQ(codesOfPages(pages), expectedCodes());
}

std::string caseName(const ::testing::TestParamInfo<LabelCodes::ParamType>& info) {
  const LabelLayout layout = std::get<0>(info.param);
  const LabelLanguage language = std::get<1>(info.param);
  return std::string(layout == LabelLayout::roll ? "roll" : "sheet") +
         (language == LabelLanguage::english ? "English" : "Chinese") +
         (std::get<2>(info.param) == OutputTarget::Kind::png ? "Png" : "Pdf");
}

INSTANTIATE_TEST_SUITE_P(LayoutsLanguagesAndFiles, LabelCodes,
                         ::testing::Combine(::testing::Values(LabelLayout::roll, LabelLayout::sheet),
                                            ::testing::Values(LabelLanguage::english, LabelLanguage::chinese),
                                            ::testing::Values(OutputTarget::Kind::png,
                                                              OutputTarget::Kind::pdf)),
                         caseName);

TEST(LabelIdentity, TheQrCodeHoldsAddressOneSerialNumberAndImageHashInItsDocumentedForm) {
  EXPECT_EQ(labels::identityCode(written(1234567, "2026000001", std::string(64, 'a'), "", "")),
            "PAGER;A=1234567;S=2026000001;H=" + std::string(64, 'a'));
}

TEST(LabelOutput, AFileThatCannotBeWrittenOrAPrinterThatDoesNotExistIsRefusedByName) {
  const labels::LabelWriter unwritable({OutputTarget::Kind::pdf, "/no/such/folder/labels.pdf"},
                                       LabelLayout::roll, LabelLanguage::english);
  EXPECT_EQ(unwritable.problem(), "cannot write /no/such/folder/labels.pdf");
  const labels::LabelWriter noPrinter({OutputTarget::Kind::printer, "no-such-printer"}, LabelLayout::roll,
                                      LabelLanguage::english);
  EXPECT_EQ(noPrinter.problem(), "no printer named no-such-printer (lpstat -p lists the printers)");
  EXPECT_FALSE(labels::fileTarget("labels.txt"));
}

}  // namespace
}  // namespace pager
