extends SceneTree
# How long one very long chat or server message holds up the frames that show it, in the real engine. The news
# panel is left out: it takes its items from the interface alone, through the same cut as the chat log.
# Prints one "bench:" line a case: the longest frame among those after the text was given, and their sum.
# Run from the top folder: godot --headless --path game -s "$PWD/bench/engine/long_text.gd" [-- --sizes=10000,100000]

const FRAMES_AFTER := 8
const ROWS := 1200
const ROW_TRIALS := 5

var sizes: Array[int] = [10_000, 100_000, 1_000_000]


func _initialize() -> void:
	run.call_deferred()


func run() -> void:
	for arg in OS.get_cmdline_user_args():
		if arg.begins_with("--sizes="):
			sizes.clear()
			for part in arg.trim_prefix("--sizes=").split(","):
				sizes.append(int(part))
	await _frames(2)
	for size in sizes:
		var text := _message(size)
		await _measure("chat log", size, _chat_log(), func(log: Node) -> void: log.add_message("Pilot", text, Color.WHITE, false))
		await _measure("server message", size, _server_message(), func(page: Node) -> void: page.set_message("Notice", text, 0))
	# The rows' cases time the frame's work alone: a headless engine pads each frame out to 7 ms, in which a row
	# that costs less would not show.
	var padding := OS.low_processor_usage_mode_sleep_usec
	OS.low_processor_usage_mode_sleep_usec = 0
	await _chat_rows()
	await _chat_long_rows()
	OS.low_processor_usage_mode_sleep_usec = padding
	quit(0)


# Words of printable ASCII and a few two-byte letters, with a BBCode tag now and then.
func _message(size: int) -> String:
	var words := PackedStringArray()
	var length := 0
	var i := 0
	while length < size:
		var word := "w%dé" % i if i % 97 else "[b]bold[/b]"
		words.append(word)
		length += word.length() + 1
		i += 1
	return " ".join(words).substr(0, size)


func _chat_log() -> Node:
	var log: Node = load("res://scenes/ui/controls/chat_log.tscn").instantiate()
	log.size = Vector2(300, 120)
	return log


func _server_message() -> Node:
	return load("res://scenes/ui/controls/server_message.tscn").instantiate()


func _measure(what: String, size: int, node: Node, give: Callable) -> void:
	root.add_child(node)
	await _frames(2)
	var started := Time.get_ticks_usec()
	give.call(node)
	var worst := 0
	var last := started
	for n in FRAMES_AFTER:
		await process_frame
		var now := Time.get_ticks_usec()
		worst = max(worst, now - last)
		last = now
	print("bench: %s, one message of %d characters: longest frame %.1f ms, %d frames %.1f ms" % [
		what, size, worst / 1000.0, FRAMES_AFTER, (last - started) / 1000.0])
	node.queue_free()
	await _frames(1)


# The chat log after a long session: the frames that show one more short row, with many rows before it.
func _chat_rows() -> void:
	var log := _chat_log()
	root.add_child(log)
	await _frames(2)
	var appended := 0
	for shown in [100, 199, 200, 400, ROWS]:
		while appended < shown:
			log.add_message("Pilot", "row %d of a long session" % appended, Color.WHITE, false)
			appended += 1
			if appended % 50 == 0:
				await process_frame
		print("bench: chat log, one short row after %d rows: %s" % [shown, await _more_rows(log, "one more row")])
	print("bench: chat log, one short row under a wider name after %d rows: %s" % [
		ROWS, await _more_rows(log, "one more row", true)])
	log.queue_free()
	await _frames(1)


# The chat log after a flood of the longest messages it shows: the frames that show one more short row, and one
# more row of the longest message.
func _chat_long_rows() -> void:
	var log := _chat_log()
	root.add_child(log)
	await _frames(2)
	var text := _message(2_000)
	for n in 200:
		log.add_message("Pilot", text, Color.WHITE, false)
		if n % 10 == 9:
			await process_frame
	print("bench: chat log, one short row after 200 rows of 2000 characters: %s" % await _more_rows(log, "one more row"))
	print("bench: chat log, one row of 2000 characters after 200 such rows: %s" % await _more_rows(log, text))
	# A name wider than any before it widens the names' column, and every message kept is wrapped anew.
	print("bench: chat log, one short row under a wider name after 200 rows of 2000 characters: %s" % [
		await _more_rows(log, "one more row", true)])
	log.queue_free()
	await _frames(1)


# One more row, ROW_TRIALS times: the longest single frame among the FRAMES_AFTER frames after each row (the
# fastest and the slowest trial), the two frames right after it, and the longest of as many quiet frames before it.
# With `wider_names` each row's sender is wider than the one before.
func _more_rows(log: Node, text: String, wider_names := false) -> String:
	var longest: Array[float] = []
	var two: Array[float] = []
	var quiet := 0.0
	for trial in ROW_TRIALS:
		quiet = max(quiet, (await _frame_times(FRAMES_AFTER)).max())
		var started := Time.get_ticks_usec()
		log.add_message("Pilot" + "W".repeat(4 * (trial + 1) if wider_names else 0), text, Color.WHITE, false)
		var after := await _frame_times(FRAMES_AFTER, started)
		longest.append(after.max())
		two.append(after[0] + after[1])
	longest.sort()
	two.sort()
	return "longest frame %.1f to %.1f ms, two frames %.1f to %.1f ms, quiet frames up to %.1f ms" % [
		longest[0], longest[-1], two[0], two[-1], quiet]


# The times in ms of the next n frames, the first counted from `since` (in ticks) when given.
func _frame_times(n: int, since: int = -1) -> Array[float]:
	var times: Array[float] = []
	var last := since if since >= 0 else Time.get_ticks_usec()
	if since < 0:
		await process_frame
		last = Time.get_ticks_usec()
	for i in n:
		await process_frame
		var now := Time.get_ticks_usec()
		times.append((now - last) / 1000.0)
		last = now
	return times


func _frames(n: int) -> void:
	for i in n:
		await process_frame
