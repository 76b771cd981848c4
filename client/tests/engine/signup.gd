# A new pilot signs up through the main menu in the engine, against the loopback services whose addresses the
# environment holds, and ends docked in the home zone.
extends "game_run.gd"


func play() -> void:
	await s.sign_up("newpilot", "first-flight", "newpilot@example.com")
