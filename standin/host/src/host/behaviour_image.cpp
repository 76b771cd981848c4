// Images as pixel buffers, and textures that know their size.
#include <algorithm>
#include <cmath>

#include "host/behaviour.h"

namespace ov::host {

namespace {

// The pixel store attached to an Image object. The code keeps data.size() equal to width * height
// * pixel_size(format), rows top to bottom with no padding, because image_setup sizes the buffer
// and the data setters refuse bytes of another length. The pixel functions index on that promise
// without checking the buffer again. A fresh state is 0x0 with no data, which is what
// Image.is_empty reports.
struct ImageState : Extra {
    int64_t width = 0, height = 0, format = 5;
    bool mipmaps = false;
    // One tightly packed block: pixel (x, y) starts at byte (y * width + x) * pixel_size(format).
    // No extra bytes are set aside when mipmaps is true.
    std::vector<uint8_t> data;
};

// Bytes a pixel takes, for the uncompressed 8-bit and float formats we hold.
int pixel_size(int64_t format) {
    switch (format) {
        case 0:
            return 1;  // L8
        case 1:
            return 2;  // LA8
        case 2:
            return 1;  // R8
        case 3:
            return 2;  // RG8
        case 4:
            return 3;  // RGB8
        case 5:        // RGBA8
        case 8:        // RF
            return 4;
        case 9:
            return 8;  // RGF
        case 10:
            return 12;  // RGBF
        case 11:
            return 16;  // RGBAF
        default:
            return 0;
    }
}

ImageState& image_of(Object* o) { return o->state<ImageState>(); }

// Checks format and size before touching the state, so a refused call leaves the image as it was.
// On success the old pixels are replaced by zeros, which in an RGBA8 image means transparent
// black. The where argument is the script-visible name that the error is reported under.
bool image_setup(Runtime& r, Object* img, int64_t w, int64_t h, bool mipmaps, int64_t format,
                 const std::string& where) {
    int ps = pixel_size(format);
    if (ps == 0) {
        r.error("Image format " + std::to_string(format) + " is not supported by this host.", where);
        return false;
    }
    // The upper bound also keeps the byte count in range: 16384 * 16384 pixels at 16 bytes each is
    // 4294967296, which needs the 64-bit arithmetic used below.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        r.error("Invalid image size " + std::to_string(w) + "x" + std::to_string(h) + ".", where);
        return false;
    }
    auto& st = image_of(img);
    st.width = w;
    st.height = h;
    st.format = format;
    st.mipmaps = mipmaps;
    st.data.assign(size_t(w * h * ps), 0);
    return true;
}

// Clamps before the cast, since a float outside 0 to 255 can't be converted to a byte with a
// defined result. The cast drops the fraction: 0.5 gives 127.5 and is stored as 127, while 2.0 is
// held at 255.
uint8_t to_byte(float v) { return uint8_t(std::clamp(v * 255.0f, 0.0f, 255.0f)); }

// Writes one colour in the image's own format, dropping the channels that the format lacks.
// Coordinates outside the image raise an error and write nothing, whereas get_pixel answers them
// quietly with a default Color.
void set_pixel(Runtime& r, Object* img, int64_t x, int64_t y, Color c) {
    auto& st = image_of(img);
    if (x < 0 || y < 0 || x >= st.width || y >= st.height) {
        r.error("Pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the image.",
                "Image.set_pixel");
        return;
    }
    int ps = pixel_size(st.format);
    // For an RGB8 image 10 pixels wide, pixel (3, 2) is number 23 and so starts at byte 69.
    uint8_t* p = st.data.data() + (y * st.width + x) * ps;
    switch (st.format) {
        case 0:
            // Grey is the plain mean of the three channels, not a weighted luminance: pure red
            // becomes 85.
            p[0] = to_byte((c.r + c.g + c.b) / 3.0f);
            break;
        case 1:
            p[0] = to_byte((c.r + c.g + c.b) / 3.0f);
            p[1] = to_byte(c.a);
            break;
        case 2:
            p[0] = to_byte(c.r);
            break;
        case 3:
            p[0] = to_byte(c.r);
            p[1] = to_byte(c.g);
            break;
        case 4:
            p[0] = to_byte(c.r);
            p[1] = to_byte(c.g);
            p[2] = to_byte(c.b);
            break;
        case 5:
            p[0] = to_byte(c.r);
            p[1] = to_byte(c.g);
            p[2] = to_byte(c.b);
            p[3] = to_byte(c.a);
            break;
        // The float formats 8 to 11 take the first one to four floats straight from the colour.
        // Nothing is clamped, so values above 1 survive here though the byte formats would cut
        // them.
        default: {
            float f[4] = {c.r, c.g, c.b, c.a};
            std::memcpy(p, f, size_t(ps));
        }
    }
}

Color get_pixel(Object* img, int64_t x, int64_t y) {
    auto& st = image_of(img);
    if (x < 0 || y < 0 || x >= st.width || y >= st.height) return {};
    int ps = pixel_size(st.format);
    const uint8_t* p = st.data.data() + (y * st.width + x) * ps;
    auto f = [](uint8_t b) { return float(b) / 255.0f; };
    switch (st.format) {
        case 0:
            return {f(p[0]), f(p[0]), f(p[0]), 1};
        case 1:
            return {f(p[0]), f(p[0]), f(p[0]), f(p[1])};
        case 2:
            return {f(p[0]), 0, 0, 1};
        case 3:
            return {f(p[0]), f(p[1]), 0, 1};
        case 4:
            return {f(p[0]), f(p[1]), f(p[2]), 1};
        case 5:
            return {f(p[0]), f(p[1]), f(p[2]), f(p[3])};
        default: {
            // The defaults are laid down first and the copy overwrites only the ps bytes held, so
            // an RF pixel of 0.25 reads as (0.25, 0, 0, 1).
            float v[4] = {0, 0, 0, 1};
            std::memcpy(v, p, size_t(ps));
            return {v[0], v[1], v[2], v[3]};
        }
    }
}

// Reads width and height from a PNG's header, which is all a renderless host needs of it.
bool png_size(const std::vector<uint8_t>& b, int64_t& w, int64_t& h) {
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The 24 bytes cover the 8-byte signature, the first chunk's 4-byte length and 4-byte type,
    // then width and height at 16 and 20. Checking the size first keeps both the compare and the
    // reads below inside the buffer.
    if (b.size() < 24 || std::memcmp(b.data(), kSig, 8) != 0) return false;
    // PNG stores integers with the high byte first. Widening each byte to 64 bits before shifting
    // keeps a set top bit from turning the value negative; bytes 0, 0, 1, 44 give 300.
    auto be = [&](size_t o) {
        return (int64_t(b[o]) << 24) | (int64_t(b[o + 1]) << 16) | (int64_t(b[o + 2]) << 8) | b[o + 3];
    };
    w = be(16);
    h = be(20);
    return w > 0 && h > 0;
}

// Finds a size by the kind of texture, with the order of the tests deciding which source wins.
// Texture2D.get_size, get_width and get_height all come through here, so they agree with each
// other.
Vector2 texture_size(Runtime& r, Object* t) {
    if (t->is("ImageTexture")) {
        Object* img = t->value(OV_NAME("image")).object();
        Vector2 over = t->value(OV_NAME("size_override")).as_vector2();
        // One positive component is enough for the override to replace the image's size, and it is
        // then returned whole: (64, 0) gives a height of 0.
        if (over.x > 0 || over.y > 0) return over;
        if (img) return {float(image_of(img).width), float(image_of(img).height)};
        return {};
    }
    if (t->is("AtlasTexture")) return t->value(OV_NAME("region")).as_rect2().size;
    if (t->is("PlaceholderTexture2D")) return t->value(OV_NAME("size")).as_vector2();
    if (t->is("GradientTexture2D"))
        return {float(t->value(OV_NAME("width")).num()), float(t->value(OV_NAME("height")).num())};
    // A texture class from an extension is asked through its own virtuals. The zeros set
    // beforehand remain the answer if a virtual writes nothing.
    if (t->cls->is_ext) {
        int64_t w = 0, h = 0;
        call_virtual(r, t, OV_NAME("_get_width"), nullptr, &w);
        call_virtual(r, t, OV_NAME("_get_height"), nullptr, &h);
        return {float(w), float(h)};
    }
    // The last resort is a size kept on the object itself, the property that
    // image_texture_from_png fills in.
    if (Variant* s = t->stored(OV_NAME("size"))) return s->as_vector2();
    return {};
}

Object* new_image(Runtime& r) { return instantiate_class(r, "Image"); }

}  // namespace

void install_images(Runtime& r) {
    // Shared by Image.create and Image.create_empty; c.sig.qualified() makes an error name the one
    // that was called. The return value is set only if image_setup accepts the arguments.
    auto create = [](Call& c) {
        Object* img = new_image(c.rt);
        Variant held(img);
        if (image_setup(c.rt, img, c.i(0), c.i(1), c.b(2), c.i(3), c.sig.qualified())) c.ret = held;
    };
    on(r, "Image.create", create);
    on(r, "Image.create_empty", create);
    on(r, "Image.create_from_data", [](Call& c) {
        Object* img = new_image(c.rt);
        Variant held(img);
        if (!image_setup(c.rt, img, c.i(0), c.i(1), c.b(2), c.i(3), c.sig.qualified())) return;
        const auto& bytes = c.arg(4).as_packed<uint8_t>().items();
        // The buffer just sized by image_setup tells how many bytes are expected. A 2x2 RGBA8
        // image needs exactly 16, and any other count ends the call without a returned image.
        if (bytes.size() != image_of(img).data.size()) {
            c.rt.error("Expected Image data size of " + std::to_string(image_of(img).data.size()) + " bytes, got " +
                           std::to_string(bytes.size()) + ".",
                       "Image.create_from_data");
            return;
        }
        image_of(img).data = bytes;
        c.ret = held;
    });
    on(r, "Image.set_data", [](Call& c) {
        if (!image_setup(c.rt, c.self, c.i(0), c.i(1), c.b(2), c.i(3), "Image.set_data")) return;
        const auto& bytes = c.arg(4).as_packed<uint8_t>().items();
        if (bytes.size() != image_of(c.self).data.size()) {
            c.rt.error("Expected Image data size of " + std::to_string(image_of(c.self).data.size()) + " bytes.",
                       "Image.set_data");
            return;
        }
        // The size check above must come first, because this assignment replaces the whole buffer
        // and with it the length the pixel functions rely on.
        image_of(c.self).data = bytes;
    });
    on(r, "Image.get_data", [](Call& c) { c.ret = Variant(PackedBytes(image_of(c.self).data)); });
    on(r, "Image.get_data_size", [](Call& c) { c.ret = Variant(int64_t(image_of(c.self).data.size())); });
    on(r, "Image.get_width", [](Call& c) { c.ret = Variant(image_of(c.self).width); });
    on(r, "Image.get_height", [](Call& c) { c.ret = Variant(image_of(c.self).height); });
    on(r, "Image.get_size", [](Call& c) {
        c.ret = Variant(Vector2i{int32_t(image_of(c.self).width), int32_t(image_of(c.self).height)});
    });
    on(r, "Image.get_format", [](Call& c) { c.ret = Variant(image_of(c.self).format); });
    on(r, "Image.has_mipmaps", [](Call& c) { c.ret = Variant(image_of(c.self).mipmaps); });
    on(r, "Image.is_empty", [](Call& c) { c.ret = Variant(image_of(c.self).data.empty()); });
    on(r, "Image.set_pixel", [](Call& c) { set_pixel(c.rt, c.self, c.i(0), c.i(1), c.arg(2).as_color()); });
    on(r, "Image.set_pixelv", [](Call& c) {
        Vector2i p = c.arg(0).as_vector2i();
        set_pixel(c.rt, c.self, p.x, p.y, c.arg(1).as_color());
    });
    on(r, "Image.get_pixel", [](Call& c) { c.ret = Variant(get_pixel(c.self, c.i(0), c.i(1))); });
    on(r, "Image.get_pixelv", [](Call& c) {
        Vector2i p = c.arg(0).as_vector2i();
        c.ret = Variant(get_pixel(c.self, p.x, p.y));
    });
    // Goes through set_pixel for each pixel, so the conversion to the image's format is the same
    // as for single writes. An empty image has no rows and is left alone without an error.
    on(r, "Image.fill", [](Call& c) {
        auto& st = image_of(c.self);
        for (int64_t y = 0; y < st.height; ++y)
            for (int64_t x = 0; x < st.width; ++x) set_pixel(c.rt, c.self, x, y, c.arg(0).as_color());
    });
    on(r, "Image.fill_rect", [](Call& c) {
        auto& st = image_of(c.self);
        Rect2i rect = c.arg(0).as_rect2i();
        // The rectangle is clipped to the image here, so set_pixel never reports an outside pixel.
        // On a 10x10 image, a rectangle at (-2, 0) of size 5x4 fills x 0 to 2 and y 0 to 3; a
        // negative size fills nothing.
        for (int64_t y = std::max(0, rect.position.y); y < std::min<int64_t>(st.height, rect.position.y + rect.size.y);
             ++y)
            for (int64_t x = std::max(0, rect.position.x);
                 x < std::min<int64_t>(st.width, rect.position.x + rect.size.x); ++x)
                set_pixel(c.rt, c.self, x, y, c.arg(1).as_color());
    });
    on(r, "Image.copy_from", [](Call& c) {
        // Copies the whole state, so size, format and mipmap flag change along with the pixels. A
        // null source leaves this image untouched.
        if (Object* src = c.o(0)) image_of(c.self) = image_of(src);
    });
    on(r, "Image.load", [](Call& c) {
        c.rt.error("Loading image files needs the importer, which this host lacks.", "Image.load");
        c.ret = Variant(int64_t(1));
    });

    on(r, "ImageTexture.create_from_image", [](Call& c) {
        Object* img = c.o(0);
        if (!img || image_of(img).data.empty()) {
            c.rt.error("Invalid image: the image is empty.", "ImageTexture.create_from_image");
            return;
        }
        Object* tex = instantiate_class(c.rt, "ImageTexture");
        Variant held(tex);
        Object* copy = new_image(c.rt);
        // The texture gets its own copy of the pixels, so later edits to the caller's image don't
        // show in the texture until set_image or update is called.
        image_of(copy) = image_of(img);
        tex->store(OV_NAME("image"), Variant(copy));
        c.rt.textures_made.push_back(tex->id);
        c.ret = held;
    });
    on(r, "ImageTexture.set_image", [](Call& c) {
        Object* img = c.o(0);
        if (!img || image_of(img).data.empty()) {
            c.rt.error("Invalid image: the image is empty.", "ImageTexture.set_image");
            return;
        }
        Object* copy = new_image(c.rt);
        image_of(copy) = image_of(img);
        c.self->store(OV_NAME("image"), Variant(copy));
        // A texture may be given images many times but is listed once in textures_made.
        // create_from_image needs no such test, as its texture is new.
        if (std::find(c.rt.textures_made.begin(), c.rt.textures_made.end(), c.self->id) == c.rt.textures_made.end())
            c.rt.textures_made.push_back(c.self->id);
        // Emitted after the new image is stored, so a listener that asks for the size or the
        // pixels gets the new ones.
        emit(c.rt, c.self, OV_NAME("changed"));
    });
    on(r, "ImageTexture.update", [](Call& c) {
        Object* old = c.self->value(OV_NAME("image")).object();
        Object* img = c.o(0);
        if (!old || !img) {
            c.rt.error("The texture must have an image, and so must the update.", "ImageTexture.update");
            return;
        }
        auto &a = image_of(old), &b = image_of(img);
        // An update may replace pixels only. Keeping size and format equal means the assignment
        // below can't break the match between the buffer's length and its dimensions; a change of
        // either has to go through set_image.
        if (a.width != b.width || a.height != b.height || a.format != b.format) {
            c.rt.error("The updated image must have the texture's size and format.", "ImageTexture.update");
            return;
        }
        a.data = b.data;
    });
    on(r, "ImageTexture.get_format", [](Call& c) {
        Object* img = c.self->value(OV_NAME("image")).object();
        c.ret = Variant(int64_t(img ? image_of(img).format : 0));
    });
    on(r, "Texture2D.get_image", [](Call& c) {
        Object* img = c.self->value(OV_NAME("image")).object();
        if (!img) {
            c.ret = Variant(static_cast<Object*>(nullptr));
            return;
        }
        // Hands out a copy, so drawing on the returned image doesn't alter the texture.
        Object* copy = new_image(c.rt);
        Variant held(copy);
        image_of(copy) = image_of(img);
        c.ret = held;
    });
    on(r, "Texture2D.get_size", [](Call& c) { c.ret = Variant(texture_size(c.rt, c.self)); });
    on(r, "Texture2D.get_width", [](Call& c) { c.ret = Variant(int64_t(texture_size(c.rt, c.self).x)); });
    on(r, "Texture2D.get_height", [](Call& c) { c.ret = Variant(int64_t(texture_size(c.rt, c.self).y)); });
    on(r, "Texture2D.has_alpha", [](Call& c) { c.ret = Variant(true); });
}

// A PNG loads as a texture of the right size (the host draws nothing, so the pixels are not decoded).
bool image_texture_from_png(Runtime& r, Object* tex, const std::vector<uint8_t>& bytes) {
    int64_t w = 0, h = 0;
    if (!png_size(bytes, w, h)) return false;
    tex->store(OV_NAME("size"), Variant(Vector2{float(w), float(h)}));
    (void)r;
    return true;
}

}  // namespace ov::host

namespace ov::host {

// The pixels of an image, for tests that read what a texture was made of.
bool image_pixels(Object* image, int64_t& w, int64_t& h, int64_t& format, std::vector<uint8_t>& pixels) {
    // An object without image state yields false, and then none of the output arguments has been
    // written.
    auto* st = image->state_if<ImageState>();
    if (!st) return false;
    w = st->width;
    h = st->height;
    format = st->format;
    pixels = st->data;
    return true;
}

}  // namespace ov::host
