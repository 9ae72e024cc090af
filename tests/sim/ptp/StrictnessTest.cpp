// The body as strict as a real one, and unharmed by hostile clients, seen through a bare PTP/IP
// client: what libgphoto2 never sends, and the live view header it hides.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "GphotoCamera.h"
#include "RawPtpClient.h"
#include "sim/ptp/Codes.h"
#include "sim/ptp/NikonCodes.h"
#include "sim/ptp/NikonPersonality.h"
#include "support/PtpTestBody.h"

namespace {

namespace rc = ptpsim::rc;
namespace op = ptpsim::op;
namespace nikon = ptpsim::nikon;
using ptptest::RawPtpClient;

// The numbers in the live view header have their high byte first, unlike those in the packets: 02
// 80 is 640. The caller has to make sure that both bytes are there.
std::uint32_t be16(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  return (bytes[offset] << 8) | bytes[offset + 1];
}

// The handshake is done but no session is opened, so tests can look at the body before a session
// and call openSession() when they need one.
class Strictness : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.handshake());
  }
  void openSession() {
    // The number has to differ from 0, which the body refuses.
    auto opened = client.transact(op::OpenSession, {1});
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->code, rc::OK);
  }
  std::uint16_t answer(std::uint16_t code, const std::vector<std::uint32_t>& params = {}) {
    auto result = client.transact(code, params);
    // 0 stands for a connection that ended without a response. No test expects it, so it shows up
    // as a mismatch.
    return result ? result->code : 0;
  }
  // A card picture's handle and bytes.
  std::pair<std::uint32_t, ptpsim::Bytes> cardPicture() {
    // With 0 as the second parameter the picture goes to the card; the tests that want it in
    // memory send 1.
    if (answer(nikon::op::InitiateCaptureRecInMedia, {0xFFFFFFFF, 0}) != rc::OK) return {0, nullptr};
    for (const auto& object : body->objects()) {
      if (object.name == "DSC_0001.JPG") return {object.handle, object.bytes};
    }
    // Handle 0 marks a failure and comes with null bytes, so callers assert on the handle before
    // they use the bytes.
    return {0, nullptr};
  }

  // Has to come before the client, whose initialiser asks the body for its port.
  testsupport::PtpTestBody body{ptpsim::Model::nikon};
  RawPtpClient client{body->port()};
};

TEST_F(Strictness, OnlyTheDeviceInfoAndOpeningASessionComeBeforeASession) {
  EXPECT_EQ(answer(op::GetDeviceInfo), rc::OK);
  for (std::uint16_t code : {op::GetStorageIDs, op::GetObjectHandles, op::GetDevicePropValue, op::CloseSession,
                             nikon::op::InitiateCaptureRecInMedia, nikon::op::StartLiveView}) {
    // Three parameters go with all of these, whether the operation takes them or not. The answer
    // is still SessionNotOpen, so the missing session is noticed before the parameters are judged.
    EXPECT_EQ(answer(code, {0xFFFFFFFF, 0, 0}), rc::SessionNotOpen) << std::hex << code;
  }
  EXPECT_EQ(answer(op::OpenSession, {0}), rc::InvalidParameter);
  openSession();
  // Another number makes no difference: while one session is open, a second is refused.
  EXPECT_EQ(answer(op::OpenSession, {2}), rc::SessionAlreadyOpen);
  EXPECT_EQ(answer(op::GetStorageIDs), rc::OK);
  EXPECT_EQ(answer(op::CloseSession), rc::OK);
  EXPECT_EQ(answer(op::GetStorageIDs), rc::SessionNotOpen);
}

TEST_F(Strictness, AnUnknownOperationIsNotSupported) {
  openSession();
  // The session is open, so this answer is about the operation itself.
  EXPECT_EQ(answer(0x9FFF), rc::OperationNotSupported);
  EXPECT_EQ(answer(0x1001), rc::OK);  // and the connection goes on
}

TEST_F(Strictness, APartialReadPastTheEndIsRefusedAndTheLastPieceIsCut) {
  openSession();
  const auto [handle, bytes] = cardPicture();
  ASSERT_NE(handle, 0u);
  const auto size = static_cast<std::uint32_t>(bytes->size());
  // An offset equal to the size already lies past the end, as the last byte is at size - 1.
  EXPECT_EQ(answer(op::GetPartialObject, {handle, size, 10}), rc::InvalidParameter);
  EXPECT_EQ(answer(op::GetPartialObject, {handle, size + 1000, 10}), rc::InvalidParameter);
  auto last = client.transact(op::GetPartialObject, {handle, size - 10, 100});
  ASSERT_TRUE(last);
  EXPECT_EQ(last->code, rc::OK);
  // 100 bytes were asked for and only 10 are left, so the response gives 10 as the number really
  // sent.
  EXPECT_EQ(last->params, std::vector<std::uint32_t>{10});
  EXPECT_EQ(last->data, std::vector<std::uint8_t>(bytes->end() - 10, bytes->end()));
}

TEST_F(Strictness, ADeletedHandleIsGone) {
  openSession();
  const auto [handle, bytes] = cardPicture();
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(answer(op::DeleteObject, {handle}), rc::OK);
  EXPECT_EQ(answer(op::GetObjectInfo, {handle}), rc::InvalidObjectHandle);
  EXPECT_EQ(answer(op::GetObject, {handle}), rc::InvalidObjectHandle);
  EXPECT_EQ(answer(op::GetPartialObject, {handle, 0, 10}), rc::InvalidObjectHandle);
  // A second delete is answered like any other use of a handle that no longer exists.
  EXPECT_EQ(answer(op::DeleteObject, {handle}), rc::InvalidObjectHandle);
  auto handles = client.transact(op::GetObjectHandles, {0xFFFFFFFF, 0, 0});
  ASSERT_TRUE(handles);
  // The list starts with a four-byte count, low byte first; the next check reads only that low
  // byte.
  ASSERT_GE(handles->data.size(), 4u);
  EXPECT_EQ(handles->data[0], 2);  // only the two folders are left
}

TEST_F(Strictness, ACaptureWhileBusyIsAnsweredDeviceBusy) {
  body->setPaced(true);  // an exposure takes its time
  openSession();
  // The release is answered at once while the exposure goes on, which is what makes the following
  // three requests meet a busy body.
  EXPECT_EQ(answer(nikon::op::InitiateCaptureRecInMedia, {0xFFFFFFFF, 1}), rc::OK);
  EXPECT_EQ(answer(nikon::op::DeviceReady), rc::DeviceBusy);
  EXPECT_EQ(answer(nikon::op::InitiateCaptureRecInMedia, {0xFFFFFFFF, 1}), rc::DeviceBusy);
  EXPECT_EQ(answer(nikon::op::AfDrive), rc::DeviceBusy);
}

TEST_F(Strictness, MemoryPicturesAreGoneOnceFetched) {
  openSession();
  EXPECT_EQ(answer(nikon::op::InitiateCaptureRecInMedia, {0xFFFFFFFF, 1}), rc::OK);
  // Made after the release was answered; the test controls wait for it.
  ASSERT_EQ(body->madeFiles().size(), 1u);
  auto events = client.transact(nikon::op::GetEvent, {});
  ASSERT_TRUE(events);
  // Two events of six bytes after the count: the picture in memory, then the capture's end.
  ASSERT_EQ(events->data.size(), 2u + 2 * 6);
  // The count takes two bytes, low byte first, so the first event's code starts at offset 2.
  EXPECT_EQ(events->data[0], 2);
  EXPECT_EQ(events->data[2] | (events->data[3] << 8), nikon::ev::ObjectAddedInSDRAM);
  // Asking for the picture's description does not use it up; fetching it with GetObject does, as
  // the last check shows.
  EXPECT_EQ(answer(op::GetObjectInfo, {nikon::kSdramHandle}), rc::OK);
  EXPECT_EQ(answer(op::GetObject, {nikon::kSdramHandle}), rc::OK);
  EXPECT_EQ(answer(op::GetObjectInfo, {nikon::kSdramHandle}), rc::InvalidObjectHandle);
}

TEST_F(Strictness, LiveViewFramesOnlyWhileLiveViewRunsWithTheAfAreaInTheirHeader) {
  openSession();
  // Three different operations need live view, and all are refused with the same code before it
  // starts.
  EXPECT_EQ(answer(nikon::op::GetLiveViewImg), nikon::rc::NotLiveView);
  EXPECT_EQ(answer(nikon::op::ChangeAfArea, {100, 200}), nikon::rc::NotLiveView);
  EXPECT_EQ(answer(nikon::op::StartMovieRecInCard), nikon::rc::NotLiveView);
  EXPECT_EQ(answer(nikon::op::StartLiveView), rc::OK);

  auto frame = client.transact(nikon::op::GetLiveViewImg, {});
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->code, rc::OK);
  const std::size_t header = ptpsim::NikonPersonality::kLiveViewHeaderSize;
  // The JPEG follows directly after the header. This check must be fatal since the lines below
  // index into both.
  ASSERT_GT(frame->data.size(), header + 2);
  EXPECT_EQ(frame->data[header], 0xFF);
  EXPECT_EQ(frame->data[header + 1], 0xD8);
  EXPECT_EQ(be16(frame->data, 0), 640u);
  EXPECT_EQ(be16(frame->data, 2), 424u);
  // 3008 by 2000 is also the range of the AF coordinates: the area starts in its middle, at 1504
  // and 1000.
  EXPECT_EQ(be16(frame->data, 4), 3008u);
  EXPECT_EQ(be16(frame->data, 6), 2000u);
  // Wide-area AF, in the middle of the picture.
  EXPECT_EQ(be16(frame->data, 16), 3008u / 4);
  EXPECT_EQ(be16(frame->data, 18), 2000u / 4);
  EXPECT_EQ(be16(frame->data, 20), 1504u);
  EXPECT_EQ(be16(frame->data, 22), 1000u);
  EXPECT_EQ(frame->data[28], 0);  // not focused yet

  EXPECT_EQ(answer(nikon::op::ChangeAfArea, {100, 200}), rc::OK);
  // One column too far, since a width of 3008 ends at 3007. The refused call leaves the area at
  // 100 and 200, as the next frame shows.
  EXPECT_EQ(answer(nikon::op::ChangeAfArea, {3008, 200}), rc::InvalidParameter);
  EXPECT_EQ(answer(nikon::op::AfDrive), rc::OK);
  frame = client.transact(nikon::op::GetLiveViewImg, {});
  ASSERT_TRUE(frame);
  EXPECT_EQ(be16(frame->data, 20), 100u);
  EXPECT_EQ(be16(frame->data, 22), 200u);
  EXPECT_EQ(frame->data[28], 2);  // in focus

  EXPECT_EQ(answer(nikon::op::EndLiveView), rc::OK);
  EXPECT_EQ(answer(nikon::op::GetLiveViewImg), nikon::rc::NotLiveView);
}

TEST_F(Strictness, LiveViewCannotStartWhileTheBodyProhibitsIt) {
  openSession();
  // Set through the test controls, before any attempt to start live view.
  ASSERT_TRUE(body->setPropertyValue(nikon::prop::LiveViewProhibitCondition, std::int64_t{1 << 8}));
  EXPECT_EQ(answer(nikon::op::StartLiveView), nikon::rc::InvalidStatus);
}

TEST_F(Strictness, ADataPhaseBrokenOffAnywhereEndsTheConnectionWithoutAResponse) {
  openSession();
  const auto [handle, bytes] = cardPicture();
  ASSERT_NE(handle, 0u);
  client.closeAll();  // the body serves one client at a time
  // The break comes before the first byte, early on, exactly at the end, and at a point past the
  // end. Even when the whole picture has been sent, no response may follow.
  for (std::size_t breakAfter : {std::size_t{0}, std::size_t{10}, bytes->size(), bytes->size() + 100}) {
    ptpsim::Fault fault;
    fault.kind = ptpsim::Fault::Kind::breakOffData;
    fault.breakAfterBytes = breakAfter;
    body->setFault(op::GetObject, fault);
    // Each round needs a new client and a new session because the fault has ended the last
    // connection.
    RawPtpClient next(body->port());
    ASSERT_TRUE(next.handshake());
    ASSERT_TRUE(next.transact(op::OpenSession, {1}));
    EXPECT_FALSE(next.transact(op::GetObject, {handle})) << breakAfter;
    // Needed besides the empty result, which a silent body would also give once the read timed
    // out. Here the connection must really be closed.
    EXPECT_TRUE(next.closedByBody(1000)) << breakAfter;
  }
}

TEST_F(Strictness, PropertySetsAreChecked) {
  openSession();
  // The values are sent low byte first: 20 03 is 0x0320, or 800, and 2B 02 is 0x022B, or 555.
  std::vector<std::uint8_t> iso800{0x20, 0x03};
  std::vector<std::uint8_t> iso555{0x2B, 0x02};
  // Starts with the bytes for 800 but has one too many, so it is refused for its length and not
  // for its value.
  std::vector<std::uint8_t> tooLong{0x20, 0x03, 0x00};
  std::vector<std::uint8_t> battery{10};
  auto set = [&](std::uint16_t code, const std::vector<std::uint8_t>& value) {
    auto result = client.transact(op::SetDevicePropValue, {code}, &value);
    return result ? result->code : 0;
  };
  EXPECT_EQ(set(ptpsim::prop::ExposureIndex, iso800), rc::OK);
  EXPECT_EQ(set(ptpsim::prop::ExposureIndex, iso555), rc::InvalidDevicePropValue);
  EXPECT_EQ(set(ptpsim::prop::ExposureIndex, tooLong), rc::InvalidDevicePropFormat);
  EXPECT_EQ(set(ptpsim::prop::BatteryLevel, battery), rc::AccessDenied);
  EXPECT_EQ(set(0x5FFF, battery), rc::DevicePropNotSupported);
  // The later sets that were refused have not disturbed the 800 from the first.
  EXPECT_EQ(body->propertyValue(ptpsim::prop::ExposureIndex), std::optional<ptpsim::PropValue>(std::int64_t{800}));
}

// What a hostile client sends after the handshake; each ends only its own connection.
struct HostileCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  bool dropped;  // the body drops the connection at once; otherwise it waits for the rest
};

// Only a packet header, with no payload behind it, so the length can be made to promise something
// that does not follow.
std::vector<std::uint8_t> lengthAndType(std::uint32_t length, std::uint32_t type) {
  std::vector<std::uint8_t> bytes;
  ptptest::putLe32(bytes, length);
  ptptest::putLe32(bytes, type);
  return bytes;
}

std::vector<std::uint8_t> dataPhaseCutShort() {
  // SetDevicePropValue announcing 100 bytes of data, of which 10 come before the client goes.
  std::vector<std::uint8_t> request;
  // 2 announces a data phase from the client, as in RawPtpClient::transact().
  ptptest::putLe32(request, 2);
  ptptest::putLe16(request, op::SetDevicePropValue);
  ptptest::putLe32(request, 1);
  ptptest::putLe32(request, ptpsim::prop::ExposureIndex);
  std::vector<std::uint8_t> start;
  ptptest::putLe32(start, 1);
  ptptest::putLe32(start, 100);
  ptptest::putLe32(start, 0);
  std::vector<std::uint8_t> bytes = ptptest::rawPacket(6, request);
  const auto startPacket = ptptest::rawPacket(9, start);
  bytes.insert(bytes.end(), startPacket.begin(), startPacket.end());
  // The packet promises 8 bytes of header, 4 of transaction number and 100 of data, 112 in all,
  // but only 22 are sent. The body is left waiting for the other 90.
  auto piece = lengthAndType(8 + 4 + 100, 10);
  ptptest::putLe32(piece, 1);
  piece.resize(piece.size() + 10, 0xAB);
  bytes.insert(bytes.end(), piece.begin(), piece.end());
  return bytes;
}

class HostileClients : public ::testing::TestWithParam<HostileCase> {};

// The bytes come straight after the handshake, and an ordinary libgphoto2 client must then still
// be served.
TEST_P(HostileClients, EndOnlyTheirOwnConnection) {
  testsupport::PtpTestBody body(ptpsim::Model::nikon);
  {
    // The inner block closes this client before the camera connects, as the body serves one client
    // at a time.
    RawPtpClient hostile(body->port());
    ASSERT_TRUE(hostile.handshake());
    ASSERT_TRUE(hostile.sendRaw(GetParam().bytes));
    // For rows that do not expect a drop, the connection has to stay open through 300 ms of quiet.
    EXPECT_EQ(hostile.closedByBody(300), GetParam().dropped);
  }
  ptptest::GphotoCamera camera;
  ASSERT_GE(camera.open(body.portPath()), GP_OK);
  std::string value;
  EXPECT_GE(camera.getConfig("iso", value), GP_OK);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileClients,
    ::testing::Values(HostileCase{"LengthBelowTheHeader", lengthAndType(4, 6), true},
                      HostileCase{"LengthOfTwoGigabytes", lengthAndType(0x7FFFFFF0, 6), true},
                      HostileCase{"TruncatedRequest", [] {
                                    auto bytes = lengthAndType(30, 6);
                                    // The header promises 30 bytes and the packet stops after 14.
                                    bytes.resize(14, 0);
                                    return bytes;
                                  }(),
                                  false},
                      HostileCase{"RequestTooShortToDecode", ptptest::rawPacket(6, {1, 0, 0}), true},
                      HostileCase{"DataWithoutARequest", ptptest::rawPacket(12, {1, 0, 0, 0, 5}), true},
                      HostileCase{"UnknownPacketType", ptptest::rawPacket(99, {}), true},
                      HostileCase{"DataPhaseCutShort", dataPhaseCutShort(), false},
                      HostileCase{"SecondInitRequest", ptptest::rawPacket(1, std::vector<std::uint8_t>(30, 0)), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostileClient, ThatDisconnectsInTheMiddleOfADownloadLeavesTheBodyServing) {
  testsupport::PtpTestBody body(ptpsim::Model::nikon);
  ASSERT_TRUE(body->setPropertyValue(ptpsim::prop::CompressionSetting, std::int64_t{4}));  // a large RAW
  std::uint32_t handle = 0;
  {
    RawPtpClient hostile(body->port());
    ASSERT_TRUE(hostile.handshake());
    ASSERT_TRUE(hostile.transact(op::OpenSession, {1}));
    // transact() returns once the response is in, and the handle is then taken from the test
    // controls.
    ASSERT_TRUE(hostile.transact(nikon::op::InitiateCaptureRecInMedia, {0xFFFFFFFF, 0}));
    handle = body->madeFiles().back().handle;
    std::vector<std::uint8_t> request;
    // Put together by hand because transact() would go on to read the answer, and this client has
    // to leave without reading.
    ptptest::putLe32(request, 1);
    ptptest::putLe16(request, op::GetObject);
    ptptest::putLe32(request, 9);
    ptptest::putLe32(request, handle);
    ASSERT_TRUE(hostile.sendRaw(ptptest::rawPacket(6, request)));
  }  // gone without reading a byte
  RawPtpClient next(body->port());
  ASSERT_TRUE(next.handshake());
  ASSERT_TRUE(next.transact(op::OpenSession, {1}));
  auto object = next.transact(op::GetObject, {handle});
  ASSERT_TRUE(object);
  EXPECT_EQ(object->code, rc::OK);
  // The second client gets the picture whole, so the broken download has neither used it up nor
  // damaged it.
  EXPECT_EQ(object->data, *body->madeFiles().back().bytes);
}

TEST(HostileClient, ThatTalksOnTheEventConnectionIsPassedOver) {
  testsupport::PtpTestBody body(ptpsim::Model::nikon);
  RawPtpClient client(body->port());
  ASSERT_TRUE(client.handshake());
  std::vector<std::uint8_t> pings;
  // 20,000 packets of 8 bytes make 160,000 bytes, sent in one go.
  for (int i = 0; i < 20000; ++i) {
    const auto ping = ptptest::rawPacket(13, {});
    pings.insert(pings.end(), ping.begin(), ping.end());
  }
  ASSERT_TRUE(client.sendRawOnEventConnection(pings));
  // The command connection is still answered after all those packets.
  auto info = client.transact(op::GetDeviceInfo, {});
  ASSERT_TRUE(info);
  EXPECT_EQ(info->code, rc::OK);
  // A length that cannot be right ends the connection.
  ASSERT_TRUE(client.sendRawOnEventConnection(lengthAndType(2, 13)));
  // The bad length was sent on the event connection, yet the command connection is closed with it.
  EXPECT_TRUE(client.closedByBody(2000));
}

TEST(HostileClient, ThatFailsTheHandshakeIsRefused) {
  testsupport::PtpTestBody body(ptpsim::Model::nikon);
  RawPtpClient wrong(body->port());
  // An event request on the command connection.
  std::vector<std::uint8_t> payload;
  ptptest::putLe32(payload, 1);
  // This type is the second step of the handshake and belongs on the other connection, after the
  // first step has been answered.
  ASSERT_TRUE(wrong.sendRaw(ptptest::rawPacket(3, payload)));
  EXPECT_TRUE(wrong.closedByBody(2000));
  // A proper client is accepted straight afterwards, so the failed handshake has not used up the
  // body's one place.
  RawPtpClient right(body->port());
  EXPECT_TRUE(right.handshake());
}

}  // namespace
