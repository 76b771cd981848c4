/*
 * Paints radar points and a grid into a pixel buffer and shows it through a texture. ready() makes
 * the image and texture once and hands the texture to the child; after that update_display() reads
 * the points, paints pixels_, copies them to the image and uploads that. The setters store their
 * value and repaint at once, while a change to center_position shows at the next repaint.
 */
#include "ui/radar_minimap.h"

#include <algorithm>
#include <stdexcept>

#include "ui/widget_support.h"

namespace ov {

OV_CLASS(OvRadar);

void OvRadar::bind(engine::Class<OvRadar>& c) {
    c.describe("Radar minimap — draws points and grid on a pixel image.");
    c.method<&OvRadar::set_radar_points>("set_radar_points", "points");
    c.method<&OvRadar::set_sector_size>("set_sector_size", "width", "height");
    c.method<&OvRadar::set_grid_color>("set_grid_color", "color");
    c.exported<&OvRadar::center_position>("center_position");
    c.exported<&OvRadar::sector_width>("sector_width");
    c.exported<&OvRadar::sector_height>("sector_height");
    c.exported<&OvRadar::grid_color, &OvRadar::set_grid_color>("grid_color", "color");
    c.script_only<&OvRadar::radar_points, &OvRadar::set_radar_points>("radar_points", "points");
    c.callback<&OvRadar::ready>("_ready");
}

void OvRadar::set_radar_points(const engine::Array& points) {
    radar_points = points;
    update_display();
}

// Sizes below 1 are raised to 1, so a call with 0 or a negative number still leaves a sector with
// some extent.
void OvRadar::set_sector_size(std::int32_t width, std::int32_t height) {
    sector_width = std::max(width, 1);
    sector_height = std::max(height, 1);
    update_display();
}

void OvRadar::set_grid_color(engine::Color color) {
    grid_color = color;
    update_display();
}

namespace {

// Reads one value of a point as T and throws if it can't be converted, naming the key and the
// expected type. Callers check first that the key exists, so an absent key isn't an error.
template <class T>
T read_point_value(const engine::Dictionary& point, const char* key) {
    T out{};
    if (engine::Convert<T>::from(point.get(key), out) != engine::Refusal::None)
        throw std::runtime_error(std::string("radar point '") + key + "' is not a " +
                                 std::string(engine::type_name(engine::Convert<T>::type)));
    return out;
}

}  // namespace

void OvRadar::update_display() {
    // Does nothing outside the tree, before ready() has made the image, or while hidden. The
    // points stay stored and are drawn by the next call that passes.
    if (!is_inside_tree() || !image_ || !is_visible()) return;

    std::vector<RadarPoint> points;
    const std::int64_t count = radar_points.size();
    points.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        const engine::Variant element = radar_points.get(i);
        // Elements that aren't dictionaries are skipped without a warning. A dictionary without a
        // position is still drawn, at (0,0), and one without a colour keeps RadarPoint's default.
        // A value of the wrong type throws before any pixel changes, so the last picture stays.
        if (element.type() != engine::Type::Dictionary) continue;
        const auto point = engine::Dictionary::adopt(element);
        RadarPoint out;
        if (point.has("position")) {
            const auto p = read_point_value<engine::Vector2>(point, "position");
            out.position = {p.x, p.y};
        } else {
            engine::warn("Radar: radar point missing 'position' key, defaulting to (0,0)");
        }
        if (point.has("color")) out.color = ui::from_engine(read_point_value<engine::Color>(point, "color"));
        points.push_back(out);
    }

    // The buffer is a member so that its memory is reused from one repaint to the next.
    pixels_.resize(kRadarBytes);
    const RadarView view{
        {center_position.x, center_position.y}, sector_width, sector_height, ui::from_engine(grid_color)};
    paint_radar(view, points, pixels_);
    image_->set_data(kRadarSide, kRadarSide, false, engine::Image::kFormatRgba8, engine::PackedByteArray(pixels_));
    if (texture_) texture_->update(image_);
}

void OvRadar::ready() {
    auto image = engine::Image::create(kRadarSide, kRadarSide, false, engine::Image::kFormatRgba8);
    auto texture = engine::ImageTexture::create_from_image(image);
    if (auto rect = find<engine::TextureRect>("%Texture")) rect.set_texture(texture);
    // Both members must be set before update_display(), which returns early without image_. Later
    // repaints update this same texture, so the child needs no new one.
    image_ = image;
    texture_ = texture;
    update_display();
}

}  // namespace ov
