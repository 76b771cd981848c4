// The info bar's three labels, and what a scene without its required labels does.
#include <algorithm>

#include "stage.h"

namespace ov::widgets_test {
namespace {

// Loads the info bar scene, calls its setters and reads the three labels below the Row node. A
// setter refreshes the labels before it returns, so the tests read them without running frames;
// frames are needed just after a label is removed. The last two tests take one label away each and
// show that the centre one is optional and the right one is not.
constexpr const char* kBar = "/root/InfoBar";
constexpr const char* kLeft = "/root/InfoBar/Row/Left";
constexpr const char* kCenter = "/root/InfoBar/Row/Center";
constexpr const char* kRight = "/root/InfoBar/Row/Right";

TEST(InfoBar, ShowsPingLinkFiguresAndFrameRate) {
    Stage stage("res://scenes/ui/controls/info_bar.tscn");
    ASSERT_TRUE(stage.host.started());
    // These are the texts before any setter is called, so they come from the defaults of the bar
    // and its scene.
    EXPECT_EQ(stage.text(kLeft), "Ping: 13.0 ms Current");
    EXPECT_EQ(stage.text(kCenter), "Rx: 0 pkt/s 0.0 kbps | Tx: 0 pkt/s 0.0 kbps | Flush: 0/s (0.0 msg/flush)");
    EXPECT_EQ(stage.text(kRight), "FPS: 120");
    // Latency is given in seconds and shown in milliseconds with one decimal: 0.0456 becomes 45.6.
    stage.call(kBar, "set_latency", {0.0456});
    EXPECT_EQ(stage.text(kLeft), "Ping: 45.6 ms Current");
    // The property holds a 32-bit float, so it is compared with the float literal and not with the
    // double that was passed.
    EXPECT_EQ(f32(stage.get(kBar, "latency")), 0.0456F);
    // Halves round to the even number: 60.5 shows 60 while 61.5 shows 62.
    for (auto [rate, text] : {std::pair{60.5, "FPS: 60"}, {61.5, "FPS: 62"}, {59.96, "FPS: 60"}}) {
        stage.call(kBar, "set_frame_rate", {rate});
        EXPECT_EQ(stage.text(kRight), text);
    }
    const h::Color grey{0.6F, 0.6F, 0.6F, 1.0F};
    stage.call(kBar, "set_text_color", {grey});
    for (const char* label : {kLeft, kCenter, kRight})
        EXPECT_EQ(stage.get(label, "theme_override_colors/font_color").as_color(), grey);
    EXPECT_EQ(stage.finish(), 0);
}

// The colour is set by the scene and no setter is called, so the bar must apply it to its labels
// when it becomes ready.
TEST(InfoBar, AColourTheSceneGivesIsOnTheLabelsOnceItIsReady) {
    Stage stage("res://fixture.tscn", {{"fixture.tscn",
                                        "[gd_scene format=3]\n\n[ext_resource type=\"PackedScene\" "
                                        "path=\"res://scenes/ui/controls/info_bar.tscn\" id=\"bar\"]\n\n"
                                        "[node name=\"InfoBar\" instance=ExtResource(\"bar\")]\n"
                                        "text_color = Color(0.6, 0.6, 0.6, 1)\n"}});
    ASSERT_TRUE(stage.host.started());
    const h::Color grey{0.6F, 0.6F, 0.6F, 1.0F};
    for (const char* label : {kLeft, kCenter, kRight})
        EXPECT_EQ(stage.get(label, "theme_override_colors/font_color").as_color(), grey) << label;
    EXPECT_EQ(stage.finish(), 0);
}

TEST(InfoBar, WithoutTheCentreLabelTheOthersStillShow) {
    Stage stage("res://scenes/ui/controls/info_bar.tscn");
    ASSERT_TRUE(stage.host.started());
    stage.call(kCenter, "queue_free");
    // queue_free only marks the node; it is gone once the frame has ended.
    stage.frames();
    stage.call(kBar, "set_frame_rate", {30.0});
    EXPECT_EQ(stage.text(kRight), "FPS: 30");
    EXPECT_EQ(stage.finish(), 0);
}

// The left label is written before the right one is looked up, so the new ping appears although
// the refresh then fails.
TEST(InfoBar, WithoutTheRightLabelARefreshFailsAfterTheLeftIsWritten) {
    Stage stage("res://scenes/ui/controls/info_bar.tscn");
    ASSERT_TRUE(stage.host.started());
    stage.call(kRight, "queue_free");
    stage.frames();
    stage.call(kBar, "set_latency", {0.1});
    EXPECT_EQ(stage.text(kLeft), "Ping: 100.0 ms Current");
    const auto errors = stage.errors();
    // Searches for the one message among all errors, so others may stand beside it.
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& e) {
        return e.find("there is no node of type Label at %Right") != std::string::npos;
    })) << testing::PrintToString(errors);
    stage.finish();
}

}  // namespace
}  // namespace ov::widgets_test
