/*
 * Runs the installers over a class table that must already be filled, since on() aborts for a
 * method the table lacks, then clears instantiable on the listed classes, skipping names that the
 * table does not have.
 */
#include "host/behaviour.h"

namespace ov::host {

void install_behaviour(Runtime& r) {
    install_node(r);
    install_canvas(r);
    install_gui(r);
    install_singletons(r);
    install_animation(r);
    install_images(r);
    install_input(r);
    install_resources(r);
    install_more(r);
    // Classes the engine does not let one make.
    for (const char* abstract :
         {"CanvasItem", "Texture", "Texture2D", "StyleBox", "Tweener", "InputEvent", "InputEventFromWindow",
          "InputEventWithModifiers", "InputEventMouse", "Material", "MainLoop", "Viewport", "BaseButton", "Range",
          "Container", "Separator", "BoxContainer", "ScrollBar"})
        if (ClassInfo* c = r.find_class(abstract)) c->instantiable = false;
}

}  // namespace ov::host
