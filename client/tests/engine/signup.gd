# A new pilot signs up through the main menu in the engine, against the loopback services whose addresses the
# environment holds, and ends docked in the home zone.
extends SceneTree

const Stage := preload("stage.gd")

var s := Stage.new(self)


func _initialize() -> void:
	change_scene_to_file("res://scenes/main.tscn")
	play.call_deferred()


func play() -> void:
	await s.open()
	await s.sign_up("newpilot", "first-flight", "newpilot@example.com")
	s.finish("signup")
