# The base of a game-run script that plays the game as a player starts it: the main scene, then the script's `play`
# once the window is open; when `play` returns, the run ends with the faults or the pass line under the file's name.
extends SceneTree

const Stage := preload("stage.gd")

var s := Stage.new(self)


func _initialize() -> void:
	change_scene_to_file("res://scenes/main.tscn")
	_run.call_deferred()


func _run() -> void:
	await s.open()
	await play()
	s.finish(get_script().resource_path.get_file().get_basename())


# The script's own part of the run.
func play() -> void:
	await s.frames(0)
