# The trade screen end to end in the engine: three purchases through a Buy button, one unit sold by a right click on
# its cargo cell, the rest of the stack dragged onto the store.
extends SceneTree

const Stage := preload("stage.gd")
const VENDOR := "/root/TradeScreen/Panels/VendorPanel"
const CARGO := "/root/TradeScreen/Panels/CargoPanel"
const CREDITS := VENDOR + "/RootVBox/TitleMargin/TitleHBox/Credits"
const TITLE := CARGO + "/RootVBox/TitleMargin/Title"
const BUY := VENDOR + "/RootVBox/Scroll/ItemList/Row0/HBox/Buy"
const CELL := CARGO + "/RootVBox/Scroll/GridMargin/Grid/Slot0"

var s := Stage.new(self)


func _initialize() -> void:
	root.add_child(load("res://scenes/ui/mockup/trade_screen.tscn").instantiate())
	play.call_deferred()


func play() -> void:
	await s.open()
	var cell := root.get_node(CELL)
	s.expect("the store's credits", s.text_of(CREDITS), "10,000 cr")
	s.expect("the hold's title", s.text_of(TITLE), "SHIP CARGO  0 / 20")
	s.expect("the first row", s.text_of(VENDOR + "/RootVBox/Scroll/ItemList/Row0/HBox/Info/Name"), "Fuel Canister")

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

	await s.drag(CELL, s.centre(CREDITS))
	s.expect("credits after the drag", s.text_of(CREDITS), "9,850 cr")
	s.expect("the emptied cell's item", cell.get_item_id(), "")
	s.expect("the emptied cell's quantity", cell.get_quantity(), 0)
	s.check("the emptied cell hides its badge", not root.get_node(CELL + "/Qty").visible)
	s.expect("the hold's title at the end", s.text_of(TITLE), "SHIP CARGO  0 / 20")
	s.finish("trade_screen")
