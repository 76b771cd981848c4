# A new pilot signs up through the main menu in the engine, against the loopback services whose addresses the
# environment holds, and ends docked in the home zone.
extends SceneTree

const Stage := preload("stage.gd")
const MENU := "/root/Main/UiController/MainMenuLayer/MainMenu/"
const NAME := "newpilot"

var s := Stage.new(self)


func _initialize() -> void:
	change_scene_to_file("res://scenes/main.tscn")
	play.call_deferred()


func play() -> void:
	await s.open()
	var menu_up := func() -> bool:
		var guest := root.get_node_or_null(MENU + "Column/GuestButton") as Control
		return guest != null and guest.is_visible_in_tree()
	s.check("the menu's buttons come up after the intro", await s.until(menu_up, 20))
	await s.frames()
	await s.click(MENU + "Column/SignUpButton")
	s.check("the sign-up form opens", root.get_node(MENU + "SignupBody").is_visible_in_tree())
	await s.type_into(MENU + "SignupBody/Rows/SignupUser", NAME)
	await s.type_into(MENU + "SignupBody/Rows/SignupPassword", "first-flight")
	await s.type_into(MENU + "SignupBody/Rows/SignupEmail", "newpilot@example.com")
	s.expect("the name as typed", s.text_of(MENU + "SignupBody/Rows/SignupUser"), NAME)
	await s.click(MENU + "SignupBody/Rows/Buttons/SignupOk")

	# Docked at home, or a message the player must answer (a refusal): the connecting overlay has no OK button. The
	# menu is gone once the game is entered.
	var world := root.get_node("World")
	var docked_home := func() -> bool:
		return world.get_local_player_id() >= 0 and world.is_docked() and world.connected_zone_id() == 200
	var refused := func() -> bool:
		var answer := root.get_node_or_null(MENU + "MessageBody/Rows/MessageOk") as Control
		return answer != null and answer.is_visible_in_tree()
	await s.until(func() -> bool: return docked_home.call() or refused.call(), 30)
	if not docked_home.call():
		s.check("the new pilot is docked in zone 200 (the menu says \"%s / %s\")" % [
				s.text_of(MENU + "MessageBody/Rows/MessageTitle"),
				s.text_of(MENU + "MessageBody/Rows/MessageText")], false)
	s.finish("signup")
