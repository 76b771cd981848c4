# The menu button and the two selectors in the engine, through the pointer: the engine's own hover and press
# signals drive the button's looks and its click, and the selectors' buttons step their choice.
extends SceneTree

const Stage := preload("stage.gd")
const NORMAL := Color(1.0, 0.698, 0.0, 1.0)
const HOVER := Color(0.0, 0.6, 1.0, 1.0)
const PRESSED := Color(0.2, 0.8, 0.0, 1.0)

var s := Stage.new(self)
var clicks := 0


func _initialize() -> void:
	for scene in ["menu_button", "ship_selector", "team_selector"]:
		root.add_child(load("res://scenes/ui/controls/%s.tscn" % scene).instantiate())
	play.call_deferred()


func colour_of(label: String) -> Color:
	return (root.get_node(label) as Label).get_theme_color("font_color")


func play() -> void:
	await s.open()
	# Set apart, so that the pointer meets one at a time.
	(root.get_node("MenuButton") as Control).position = Vector2(100, 100)
	(root.get_node("ShipSelector") as Control).position = Vector2(100, 260)
	(root.get_node("TeamSelector") as Control).position = Vector2(700, 260)
	await s.frames()

	root.get_node("MenuButton").button_clicked.connect(func() -> void: clicks += 1)
	var label := "/root/MenuButton/ButtonLabel"
	var over := s.centre("/root/MenuButton")
	await s.move(over)
	s.expect("the button's colour under the pointer", colour_of(label), HOVER)
	await s.button(over, MOUSE_BUTTON_LEFT, true)
	s.expect("the button's colour while pressed", colour_of(label), PRESSED)
	await s.button(over, MOUSE_BUTTON_LEFT, false)
	s.expect("clicks after a press and release over it", clicks, 1)
	await s.move(Vector2(1200, 700))
	s.expect("the button's colour once the pointer left", colour_of(label), NORMAL)
	# Pressed over it and let go elsewhere: no click.
	await s.move(over)
	await s.button(over, MOUSE_BUTTON_LEFT, true)
	await s.move(Vector2(1200, 700), MOUSE_BUTTON_MASK_LEFT)
	await s.button(Vector2(1200, 700), MOUSE_BUTTON_LEFT, false)
	s.expect("clicks after a release outside", clicks, 1)

	var ships := []
	for i in 4:
		await s.click("/root/ShipSelector/Row/NextShip")
		ships.append(root.get_node("ShipSelector").get_ship())
	s.expect("the ships stepped through", ships, [15, 14, 7, 3])
	await s.click("/root/ShipSelector/Row/PrevShip")
	s.expect("the ship one step back", root.get_node("ShipSelector").get_ship(), 7)
	s.check("the chosen ship's preview alone is shown",
			root.get_node("/root/ShipSelector/Row/Stage/TuskanAvenger").visible
			and not root.get_node("/root/ShipSelector/Row/Stage/HumanHornet").visible)

	var teams := []
	for i in 3:
		await s.click("/root/TeamSelector/Rows/ChangeTeam")
		teams.append([root.get_node("TeamSelector").get_team(), s.text_of("/root/TeamSelector/Rows/Teams/AlphaTeam"),
				s.text_of("/root/TeamSelector/Rows/Teams/BetaTeam")])
	s.expect("the teams toggled", teams, [[1, "> Alpha", "Beta"], [2, "Alpha", "> Beta"], [1, "> Alpha", "Beta"]])
	s.finish("buttons")
