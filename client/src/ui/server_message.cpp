/*
 * Fills in a message screen whose nodes already exist in the scene. Both setters look their
 * targets up by unique name on each call and keep no copy of the texts.
 */
#include "ui/server_message.h"

#include "ui/bbcode.h"
#include "ui/widget_support.h"

namespace ov {

OV_CLASS(OvServerMessage);

void OvServerMessage::bind(engine::Class<OvServerMessage>& c) {
    c.describe("Full-screen server message display with logo, message panel, and footer.");
    // The setters are const in C++ because they change child nodes and not this object; not_const
    // has them registered for scripts as ordinary methods.
    c.method<&OvServerMessage::set_message, engine::not_const>("set_message", "title", "message", "severity");
    c.method<&OvServerMessage::set_menu_data, engine::not_const>("set_menu_data", "version", "copyright");
    c.callback<&OvServerMessage::ready>("_ready");
}

void OvServerMessage::set_message(const std::string& title, const std::string& message, std::int32_t severity) const {
    // Server texts are the server's own markup and pass through as they are, up to the length a label can lay out.
    ui::require<engine::RichTextLabel>(*this, "%MessageTitle").set_text(shown_text(title, TextForm::Markup));
    ui::require<engine::RichTextLabel>(*this, "%MessageText").set_text(shown_text(message, TextForm::Markup));
    // Set by property name as a 64-bit integer, with the severity passed on unchanged and no range
    // check here.
    ui::require<engine::PanelContainer>(*this, "%MessageBody").set("message_type", std::int64_t{severity});
}

void OvServerMessage::set_menu_data(const std::string& version, const std::string& copyright) const {
    // The footer uses plain labels, which don't parse markup, so these texts need no markup
    // handling.
    ui::require<engine::Label>(*this, "%FooterVersion").set_text(version);
    ui::require<engine::Label>(*this, "%FooterCopyright").set_text(copyright);
}

}  // namespace ov
