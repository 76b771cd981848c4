// The class reference handed to the engine's help when it runs as the editor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/registry.h"

namespace ov::engine::detail {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Fields not passed here keep the defaults of PropertyDecl. The class name matters for objects:
// the tests expect Type::Object with "Texture2D" to print as type="Texture2D", while Type::Float
// without one prints as "float".
PropertyDecl decl(Type type, std::string name, std::string class_name = {}) {
    PropertyDecl out;
    out.type = type;
    out.name = std::move(name);
    out.class_name = std::move(class_name);
    return out;
}

TEST(ClassReference, SplitsTheBriefAtTheFirstBreakAndEscapesText) {
    // The text holds two [br] marks. The first ends the brief and is dropped; the second must
    // survive inside the description, as must the [b] tags, while & becomes &amp;.
    ClassDocs docs{"OvStatusBar", "MarginContainer", "A bar & a label.[br]Shows [b]one[/b] value.[br]More.", {}};
    std::string xml = class_reference(docs);
    EXPECT_THAT(xml, HasSubstr("<class name=\"OvStatusBar\" inherits=\"MarginContainer\">"));
    EXPECT_THAT(xml, HasSubstr("<brief_description>A bar &amp; a label.</brief_description>"));
    EXPECT_THAT(xml, HasSubstr("<description>Shows [b]one[/b] value.[br]More.</description>"));
    EXPECT_THAT(xml, Not(HasSubstr("<methods>")));  // no empty sections
}

TEST(ClassReference, ListsMethodsPropertiesAndSignalsWithTheirTypes) {
    ClassDocs docs{"OvRadar", "PanelContainer", "Radar.", {}};
    // The entries are filled by position: kind, name, text, arguments, result, a flag for having a
    // result, getter, setter. Reordering the struct's fields would shift these values.
    docs.docs.push_back({"method",
                         "set_values",
                         "Sets <all>.",
                         {decl(Type::Float, "current"), decl(Type::Object, "icon", "Texture2D")},
                         {},
                         false,
                         "",
                         ""});
    // The flag is what tells two untyped results apart: Nil with true must print as "Variant",
    // whereas set_values above, with false, must print as "void".
    docs.docs.push_back({"method", "count", "", {}, decl(Type::Nil, ""), true, "", ""});
    docs.docs.push_back({"member",
                         "grid_color",
                         "The grid.",
                         {},
                         decl(Type::Color, "grid_color"),
                         true,
                         "get_grid_color",
                         "set_grid_color"});
    docs.docs.push_back({"signal", "picked", "", {decl(Type::Int, "slot")}, {}, false, "", ""});
    std::string xml = class_reference(docs);
    // The match spans several lines, so it also pins the order of return type, parameters and
    // description, and the parameter indices counted from 0.
    EXPECT_THAT(xml, HasSubstr("<method name=\"set_values\">\n<return type=\"void\" />\n"
                               "<param index=\"0\" name=\"current\" type=\"float\" />\n"
                               "<param index=\"1\" name=\"icon\" type=\"Texture2D\" />\n"
                               "<description>Sets &lt;all&gt;.</description>"));
    EXPECT_THAT(xml, HasSubstr("<method name=\"count\">\n<return type=\"Variant\" />"));
    // The output names the setter before the getter, the reverse of their order in the initialiser
    // above.
    EXPECT_THAT(xml, HasSubstr("<member name=\"grid_color\" type=\"Color\" setter=\"set_grid_color\" "
                               "getter=\"get_grid_color\">The grid.</member>"));
    EXPECT_THAT(xml, HasSubstr("<signal name=\"picked\">\n<param index=\"0\" name=\"slot\" type=\"int\" />"));
}

}  // namespace
}  // namespace ov::engine::detail
