# The trade screen end to end in the engine: three purchases through a Buy button, one unit sold by a right click on
# its cargo cell, the rest of the stack dragged onto the store, and stacks let go over each part of the store.
extends SceneTree

const Stage := preload("stage.gd")
const VENDOR := "/root/TradeScreen/Panels/VendorPanel"
const CARGO := "/root/TradeScreen/Panels/CargoPanel"
const CREDITS := VENDOR + "/RootVBox/TitleMargin/TitleHBox/Credits"
const TITLE := CARGO + "/RootVBox/TitleMargin/Title"
const BUY := VENDOR + "/RootVBox/Scroll/ItemList/Row0/HBox/Buy"
const CELL := CARGO + "/RootVBox/Scroll/GridMargin/Grid/Slot0"
const ROW := "RootVBox/Scroll/ItemList/Row3"
# Where on the store a dragged stack is let go: the title strip, the line under it, a row of goods (its frame, its
# icon and its name), that row's Buy button and the bar that scrolls the goods, which the list is too long to
# leave out.
const DROPS := ["RootVBox/TitleMargin/TitleHBox/Credits", "RootVBox/Sep", ROW, ROW + "/HBox/Icon",
		ROW + "/HBox/Info/Name", ROW + "/HBox/Buy", "RootVBox/Scroll/_v_scroll"]

var s := Stage.new(self)


func _initialize() -> void:
	root.add_child(load("res://scenes/ui/mockup/trade_screen.tscn").instantiate())
	play.call_deferred()


# Bold as the engine draws it: a face made bolder from its base, or a face that is bold itself.
func is_bold(font: Font) -> bool:
	if font is FontVariation and (font as FontVariation).variation_embolden > 0.0:
		return true
	return (font.get_font_style() & TextServer.FONT_BOLD) != 0


func play() -> void:
	await s.open()
	var cell := root.get_node(CELL)
	s.expect("the store's credits", s.text_of(CREDITS), "10,000 cr")
	s.expect("the hold's title", s.text_of(TITLE), "SHIP CARGO  0 / 20")
	s.expect("the first row", s.text_of(VENDOR + "/RootVBox/Scroll/ItemList/Row0/HBox/Info/Name"), "Fuel Canister")
	# A Buy button keeps its own height, in the middle of its row's height.
	var buy := root.get_node(BUY) as Control
	s.expect("a Buy button's height", buy.size.y, 28.0)
	s.expect("the room above and below a Buy button", buy.position.y * 2, (buy.get_parent() as Control).size.y - 28)
	# The hold's frame, a grey-tinted picture 6 pixels deep on every side, with its rows inside it.
	var hold := root.get_node(CARGO) as Control
	var rows := root.get_node(CARGO + "/RootVBox") as Control
	s.expect("where the hold's rows start", rows.position, Vector2(6, 6))
	s.expect("the room the hold's rows leave at its far corner", hold.size - rows.get_rect().end, Vector2(6, 6))
	s.expect("the hold's tint", hold.self_modulate, Color(0.67, 0.67, 0.67, 1))
	s.check("the hold's title is bold", is_bold((root.get_node(TITLE) as Label).get_theme_font("font")))
	s.expect("the line under the hold's title", (rows.get_child(1) as Control).modulate, Color(0.3, 0.4, 0.5, 0.6))
	var sixth := root.get_node(CARGO + "/RootVBox/Scroll/GridMargin/Grid/Slot5") as Control
	var first := root.get_node(CELL) as Control
	s.expect("a cell's size", first.size, Vector2(56, 56))
	s.check("five cells to a row: the sixth starts the second", sixth.position.x == first.position.x
			and sixth.position.y > first.position.y)
	var hint := rows.find_child("Hint", true, false) as Control
	s.expect("where the hint under the grid stands", hint.position, Vector2(8, 0))
	s.check("the hint is not bold", not is_bold((hint as Label).get_theme_font("font")))
	s.expect("the room under the hint", (hint.get_parent() as Control).size.y - hint.get_rect().end.y, 4.0)
	# The grid never scrolls sideways: the hold is as wide as its five columns need.
	var scroll := root.get_node(CARGO + "/RootVBox/Scroll") as ScrollContainer
	s.check("the hold's grid shows whole, without a sideways bar", not scroll.get_h_scroll_bar().visible
			and scroll.get_node("GridMargin").get_rect().end.x <= scroll.size.x)
	# The hold's title and its grid stand 8 pixels in from either side of the panel and 6 below their top.
	for inner in [TITLE, CARGO + "/RootVBox/Scroll/GridMargin/Grid"]:
		var control := root.get_node(inner) as Control
		var outer := control.get_parent() as Control
		s.expect("where %s stands in its margin" % control.name, control.position, Vector2(8, 6))
		s.expect("the room %s leaves on its right" % control.name, outer.size.x - control.get_rect().end.x, 8.0)

	for i in 3:
		await s.click(BUY)
	s.expect("credits after three purchases", s.text_of(CREDITS), "9,700 cr")
	s.expect("the first cell's item", cell.get_item_id(), "fuel")
	s.expect("the first cell's quantity", cell.get_quantity(), 3)
	s.expect("the first cell's badge", s.text_of(CELL + "/Qty"), "x3")
	s.expect("the hold's title after buying", s.text_of(TITLE), "SHIP CARGO  1 / 20")

	await s.click(CELL, MOUSE_BUTTON_RIGHT)
	s.expect("credits after a right click", s.text_of(CREDITS), "9,750 cr")
	s.expect("the quantity after a right click", cell.get_quantity(), 2)

	# Held in mid-drag, the stack's picture goes with the pointer: 48 pixels, scaled to fit and a little see-through.
	var from := s.centre(CELL)
	await s.move(from)
	await s.button(from, MOUSE_BUTTON_LEFT, true)
	await s.move(from + Vector2(20, 20), MOUSE_BUTTON_MASK_LEFT)
	var previews := root.find_children("*", "TextureRect", true, false).filter(
			func(n: Node) -> bool: return (n as Control).is_set_as_top_level())
	s.expect("the pictures that follow the pointer", previews.size(), 1)
	if previews.size() == 1:
		var preview := previews[0] as TextureRect
		var icon := root.get_node(CELL + "/Margin/Icon") as TextureRect
		s.check("the cell has a picture to drag", icon.texture != null)
		s.expect("the picture dragged", preview.texture, icon.texture)
		s.expect("how the picture dragged is drawn",
				[preview.custom_minimum_size, preview.expand_mode, preview.stretch_mode, preview.modulate],
				[Vector2(48, 48), TextureRect.EXPAND_IGNORE_SIZE, TextureRect.STRETCH_KEEP_ASPECT_CENTERED,
				Color(1, 1, 1, 0.75)])
	await s.button(from, MOUSE_BUTTON_LEFT, false)
	await s.frames()
	s.expect("the quantity after a drag let go over its own cell", cell.get_quantity(), 2)

	# Wherever the stack is let go over the store, all of it is sold; a stack of two is bought for each drop after
	# the first.
	var vendor := root.get_node(VENDOR)
	s.check("the goods' scroll bar shows", root.get_node(VENDOR + "/RootVBox/Scroll/_v_scroll").is_visible_in_tree())
	for drop in DROPS:
		if cell.get_quantity() == 0:
			await s.click(BUY)
			await s.click(BUY)
		var before: int = vendor.get_credits()
		await s.drag(CELL, s.centre(VENDOR + "/" + drop))
		s.expect("the credits a drop on %s brings" % drop, vendor.get_credits() - before, 100)
		s.expect("the cell after a drop on %s" % drop, [cell.get_item_id(), cell.get_quantity()], ["", 0])
	s.expect("credits after the drops", s.text_of(CREDITS), "9,250 cr")
	s.check("the emptied cell hides its badge", not root.get_node(CELL + "/Qty").visible)
	s.expect("the hold's title at the end", s.text_of(TITLE), "SHIP CARGO  0 / 20")
	s.finish("trade_screen")
