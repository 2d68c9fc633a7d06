# Turns the figures of scripts/bench into the report's tables (or, with
# -v chart=1, into the chart's data). Input, comma-separated:
#   decoders: variant,name,cpu_ms,items_per_second  (name: area/decoder/file)
#   preview:  variant,name,value
# variant is ours, before (the commit compared with) or baseline. Every
# figure is the best of its rounds: the lowest time, memory or CPU.
# The reference decoders and limits are the same program in both variants,
# so their rounds are pooled.

function keep(key, value) {
  if (!(key in best) || value + 0 < best[key] + 0) best[key] = value
}
function has(key) { return key in best }
function ms(key) { return has(key) ? sprintf("%.2f", best[key]) : "–" }
function mpx(key) { return has(key) ? sprintf("%.0f", 1000 / best[key] * pixels[key] / 1e6) : "–" }
# How many times faster a is than b (b's time over a's).
function speedup(a, b) { return has(a) && has(b) ? sprintf("%.2f×", best[b] / best[a]) : "–" }
function share(a, b) { return has(a) && has(b) ? sprintf("%.0f %%", 100 * best[b] / best[a]) : "–" }
function overhead(a, b) { return has(a) && has(b) ? sprintf("%+.1f %%", 100 * (best[a] / best[b] - 1)) : "–" }
function verdict(ok) { return ok ? "met" : "**missed**" }

BEGIN {
  pcx_peer["peer/pcx/freeimage/pcx8.pcx"] = "FreeImage"
  pcx_peer["peer/pcx/sdl2_image/pcx8.pcx"] = "SDL2_image"
}

FNR == 1 { file++ }
file == 1 && NF == 4 {
  split($2, part, "/")
  decoder = part[2]
  variant = (decoder == "ours" || part[1] == "compose") ? $1 : "peer"
  key = variant "/" $2
  keep(key, $3)
  # items per second over the CPU time gives the pixels of one iteration.
  pixels[key] = $4 * $3 / 1000
  next
}
file == 2 && NF == 3 { keep($1 "/" $2, $3); next }

END {
  split("still.gif interlaced.gif animation.gif", gifs, " ")
  split("bmp8.bmp bmp24.bmp bmp32.bmp", bmps, " ")
  if (chart) {
    print "file ours" (before ? " before" : "") " giflib stb_image libjpeg freeimage sdl2_image memcpy"
    for (i = 1; i <= 3; i++) row("gif", gifs[i])
    for (i = 1; i <= 3; i++) row("bmp", bmps[i])
    row("pcx", "pcx8.pcx")
    row("jpeg", "photo.jpg")
    exit
  }

  print "## GIF: ours against giflib and stb_image"
  print ""
  print "Whole file decoded from memory into fresh memory, every image; Mpx/s of CPU time. The last row composes every frame of animation.gif on a canvas of its screen's size, as the player does (restore, decode, save, draw), against the same decoders' plain decoding. No faster GIF decoder is packaged in Debian to run beside them. Goals: ours against giflib."
  print ""
  header = "| what | ours Mpx/s | giflib | stb_image | ours vs giflib | ours vs stb_image | goal |"
  rule = "|---|---|---|---|---|---|---|"
  if (before) { header = header " before Mpx/s | before vs giflib |"; rule = rule "---|---|" }
  print header; print rule
  split("still.gif interlaced.gif animation.gif animation.gif", gif_files, " ")
  split("gif gif gif compose", gif_areas, " ")
  split("2.7 2.7 3.5 3.3", gif_goals, " ")
  split("still.gif, indexes out|interlaced.gif, indexes out|animation.gif, indexes out|animation.gif, every frame composed", gif_names, "|")
  for (i = 1; i <= 4; i++) {
    f = gif_files[i]; o = "ours/" gif_areas[i] "/ours/" f; g = "peer/gif/giflib/" f; s = "peer/gif/stb_image/" f
    line = "| " gif_names[i] " | " mpx(o) " | " mpx(g) " | " mpx(s) " | " speedup(o, g) " | " speedup(o, s) " | ≥ " \
           gif_goals[i] "× " verdict(has(o) && has(g) && best[g] / best[o] >= gif_goals[i]) " |"
    if (before) line = line " " mpx("before/" gif_areas[i] "/ours/" f) " | " speedup("before/" gif_areas[i] "/ours/" f, g) " |"
    print line
  }
  print ""
  c = "ours/compose/ours/animation.gif"
  line = "One pass of animation.gif composed: " ms(c) " ms"
  if (before) line = line " (before: " ms("before/compose/ours/animation.gif") " ms)"
  print line "."
  print ""

  print "## BMP and PCX: ours against memcpy and the fastest peer"
  print ""
  print "memcpy copies as many bytes as the decoded picture holds into fresh memory; ours decodes into a fresh picture, as the preview gets one for each file. The decoded 24- and 32-bit BMPs are three bytes a pixel (36 MB for these 4000 × 3000 files); the 8-bit BMP and the PCX stay palette pictures, an index a pixel (12 MB): their memcpy copies a third as much, so compare each file with its own memcpy, not across files. The peer for BMP is stb_image (three bytes a pixel out); for PCX, which stb_image does not read, the faster of FreeImage and SDL2_image (both an index a pixel out, as ours), the other one's time beside it. Goals: BMP at least 50 % of memcpy's speed, the 8-bit BMP no slower than copying its rows (95 % or more, for the noise of a shared machine); PCX at least 5× the fastest PCX reader, since run-length decoding cannot come near a plain copy."
  print ""
  header = "| file | ours ms | memcpy ms | fastest peer ms | ours at % of memcpy | ours vs the fastest peer | goal |"
  rule = "|---|---|---|---|---|---|---|"
  if (before) { header = header " before ms | before at % of memcpy | before vs the fastest peer |"; rule = rule "---|---|---|" }
  print header; print rule
  for (i = 1; i <= 4; i++) {
    f = i <= 3 ? bmps[i] : "pcx8.pcx"; area = i <= 3 ? "bmp" : "pcx"
    o = "ours/" area "/ours/" f; m = "peer/" area "/memcpy/" f
    if (area == "bmp") {
      s = "peer/bmp/stb_image/" f; peer_cell = has(s) ? ms(s) " stb_image" : "–"
      goal = f == "bmp8.bmp" ? "≥ 95 % of memcpy " : "≥ 50 % of memcpy "
      goal = goal verdict(has(o) && has(m) && best[m] / best[o] >= (f == "bmp8.bmp" ? 0.95 : 0.5))
    } else {
      fi = "peer/pcx/freeimage/" f; sd = "peer/pcx/sdl2_image/" f
      s = has(fi) && (!has(sd) || best[fi] + 0 <= best[sd] + 0) ? fi : sd
      other = s == fi ? sd : fi
      peer_cell = has(s) ? ms(s) " " pcx_peer[s] (has(other) ? " (" pcx_peer[other] " " ms(other) ")" : "") : "–"
      goal = "≥ 5× the fastest PCX reader " (has(s) ? verdict(has(o) && best[s] / best[o] >= 5) : "– (no peer measured)")
    }
    line = "| " f " | " ms(o) " | " ms(m) " | " peer_cell " | " share(o, m) " | " speedup(o, s) " | " goal " |"
    if (before) line = line " " ms("before/" area "/ours/" f) " | " share("before/" area "/ours/" f, m) " | " \
                       speedup("before/" area "/ours/" f, s) " |"
    print line
  }
  print ""

  print "## JPEG: ours against a bare libjpeg-turbo loop and stb_image"
  print ""
  print "The bare loop: libjpeg's default output, one scan line at a time into the rows of a fresh buffer, as ours decodes into a fresh picture. Goal: our overhead within 3 %."
  print ""
  header = "| file | ours ms | bare libjpeg ms | stb_image ms | our overhead | ours vs stb_image | goal |"
  rule = "|---|---|---|---|---|---|---|"
  if (before) { header = header " before ms | before overhead |"; rule = rule "---|---|" }
  print header; print rule
  o = "ours/jpeg/ours/photo.jpg"; b = "peer/jpeg/libjpeg/photo.jpg"; s = "peer/jpeg/stb_image/photo.jpg"
  line = "| photo.jpg | " ms(o) " | " ms(b) " | " ms(s) " | " overhead(o, b) " | " speedup(o, s) " | " \
         verdict(has(o) && has(b) && best[o] / best[b] <= 1.03) " |"
  if (before) line = line " " ms("before/jpeg/ours/photo.jpg") " | " overhead("before/jpeg/ours/photo.jpg", b) " |"
  print line
  print ""

  print "## Icon files made from pictures"
  print ""
  print "The picture's bytes decoded into a fresh picture, against that picture made into a fresh icon file (16 to 256 pixels, as \"添加关联\" writes it). Goal: making the icon at most 2× the decode."
  print ""
  print "| file | decode ms | make the icon ms | both ms | icon vs decode | goal |"
  print "|---|---|---|---|---|---|"
  split("big.jpg big.bmp", icons, " ")
  for (i = 1; i <= 2; i++) {
    d = "peer/icon/decode/" icons[i]; m = "peer/icon/make/" icons[i]; w = "peer/icon/whole/" icons[i]
    print "| " icons[i] " | " ms(d) " | " ms(m) " | " ms(w) " | " \
          (has(d) && has(m) ? sprintf("%.2f×", best[m] / best[d]) : "–") " | " \
          verdict(has(d) && has(m) && best[m] <= 2 * best[d]) " |"
  }
  print ""

  print "## Big pictures made small: ours against libvips and libjpeg-turbo's scaled decode"
  print ""
  print "The file's bytes to the preview box's picture (fitted into 54 × 46), and to the icon file (16 to 256 pixels), " \
        "against libvips's `vips_thumbnail_buffer` to the same size (one thread, its cache off, the result written to " \
        "memory) and against libjpeg-turbo decoding the same file whole and at 1/8 scale (the library's own shrink on load; " \
        "ours reads a clean baseline file at 1/8 with a decoder of its own, to the same pixels). " \
        "CPU time of the whole process, fresh memory for every picture. Goals: the box's picture at least 1.2× faster " \
        "than libvips and within 15 % of the bare 1/8 decode; the icon file at least 1.2× faster than libvips's 256-pixel thumbnail, " \
        "for the baseline photo big.jpg (colour at full resolution, as ImageMagick writes it at quality 90); the same " \
        "photo with the colour at half resolution (big_420.jpg, as phones write theirs), the progressive JPEG and the BMP are shown beside it."
  print ""
  print "| file | ours: box ms | libvips box ms | vs libvips | libjpeg 1/8 ms | vs 1/8 | ours: icon ms | libvips 256 ms | vs libvips | libjpeg whole ms | goals |"
  print "|---|---|---|---|---|---|---|---|---|---|---|"
  split("big.jpg big_420.jpg big_progressive.jpg bmp24.bmp", thumbs, " ")
  for (i = 1; i <= 4; i++) {
    f = thumbs[i]; t = "peer/thumb/"; e = "/" f "/process_time"
    ob = t "ours_box" e; vb = t "vips_box" e; oi = t "ours_icon" e; vi = t "vips_icon" e
    l8 = t "libjpeg_eighth" e; lf = t "libjpeg_full" e
    ok = has(ob) && has(vb) && best[vb] / best[ob] >= 1.2 && has(oi) && has(vi) && best[vi] / best[oi] >= 1.2
    if (has(l8)) ok = ok && has(ob) && best[ob] / best[l8] <= 1.15
    print "| " f " | " ms(ob) " | " ms(vb) " | " speedup(ob, vb) " | " ms(l8) " | " overhead(ob, l8) " | " \
          ms(oi) " | " ms(vi) " | " speedup(oi, vi) " | " ms(lf) " | " (f == "big.jpg" ? verdict(ok) : "–") " |"
  }
  print ""
  print "Peak memory of a process that makes one such picture from the file and ends (MB; the kernel's maximum " \
        "resident set of the finished child, read by GNU time: the program's own start-up and the file's bytes included):"
  print ""
  print "| file | ours: box | libvips box | ours: icon | libvips 256 | libjpeg whole | libjpeg 1/8 |"
  print "|---|---|---|---|---|---|---|"
  split("big.jpg big_420.jpg big_progressive.jpg", peaks, " ")
  for (i = 1; i <= 3; i++) {
    line = "| " peaks[i] " |"
    n = split("ours_box vips_box ours_icon vips_icon libjpeg_full libjpeg_eighth", ways, " ")
    for (w = 1; w <= n; w++) {
      k = "native/peak." ways[w] "." peaks[i]
      line = line " " (has(k) ? best[k] : "–") " |"
    }
    print line
  }
  print ""

  print "## The preview under Wine, against baselines run the same way"
  print ""
  print "| what | ours | baseline | ratio | goal |" (before ? " before | before ratio |" : "")
  print "|---|---|---|---|---|" (before ? "---|---|" : "")
  wine("Start-up to the main window shown (ms); baseline: a minimal program showing one window", \
       "start.startup_ms", "baseline/start.startup_ms", 1.2, "≤ 1.2×")
  wine("big.jpg (6000 × 4000, 24 megapixels) read, decoded and painted in the box (ms); baseline: the same read and a bare libjpeg decode", \
       "jpeg.load_ms", "baseline/jpeg.bare_ms", 0, "")
  wine("Peak memory of that (MB); baseline: the bare decode's process", \
       "jpeg.load_peak_mb", "baseline/jpeg.bare_peak_mb", 0, "")
  wine("Peak working set of the main window showing big.jpg, read from outside by another process (MB); baseline: the same window idle", \
       "window.peak_mb", "baseline/window.peak_mb", 0, "")
  wine("One repaint of the box holding that JPEG (ms, best); baseline: the box holding a 54 × 46 BMP", \
       "repaint_big.repaint_best_ms", "baseline/repaint_small.repaint_best_ms", 0, "")
  wine("The same repaint, median of the repaints (ms)", \
       "repaint_big.repaint_median_ms", "baseline/repaint_small.repaint_median_ms", 0, "")
  wine("CPU time per second while a 10 frames-per-second GIF plays (ms/s), the process's own times; baseline: the same window idle", \
       "gif.cpu_ms_per_s", "baseline/gif.cpu_ms_per_s", 0, "")
  wine("The same read from outside the process (ms/s): the run time of the Wine process's threads (perf stat task-clock, else /proc)", \
       "gif.outside_cpu_ms_per_s", "baseline/gif.outside_cpu_ms_per_s", 0, "")
  print ""
  r = "ours/repaint_big.repaint_best_ms"; g = "ours/gif.cpu_ms_per_s"; gb = "baseline/gif.cpu_ms_per_s"
  go = "ours/gif.outside_cpu_ms_per_s"; gob = "baseline/gif.outside_cpu_ms_per_s"
  pw = "ours/window.peak_mb"; pwb = "baseline/window.peak_mb"
  print "Goals: the window showing big.jpg at most 10 MB above the idle window: " \
        (has(pw) && has(pwb) ? sprintf("%+.1f MB ", best[pw] - best[pwb]) verdict(best[pw] - best[pwb] <= 10) : "–") \
        "; repaint under 2 ms: " (has(r) ? verdict(best[r] < 2) : "–") \
        "; GIF at most 2 ms/s above the idle window, own times: " \
        (has(g) && has(gb) ? sprintf("%+.1f ms/s ", best[g] - best[gb]) verdict(best[g] - best[gb] <= 2) : "–") \
        "; read from outside: " \
        (has(go) && has(gob) ? sprintf("%+.1f ms/s ", best[go] - best[gob]) verdict(best[go] - best[gob] <= 2) : "–") "."
  print ""
  print "The process's own times are counted in the kernel's clock ticks under Wine (10 ms), so a playing GIF " \
        "that costs a millisecond or two a second reads as 0 or one tick; the figure read from outside counts to the nanosecond."
  if (before)
    print "\nThe before column runs the older tree's own benchmark program, whose message loop woke up every 50 ms " \
          "to look for the end of the run; those wake-ups count in its playing-GIF figures, so those two rows are not like for like."
}

# A chart row: the file's Mpx/s per decoder, "?" where a decoder has none.
function row(area, f,    out, d, n, names, key) {
  out = area ":" f
  n = split("ours" (before ? " before" : "") " giflib stb_image libjpeg freeimage sdl2_image memcpy", names, " ")
  for (d = 1; d <= n; d++) {
    key = names[d] == "ours" ? "ours/" area "/ours/" f : names[d] == "before" ? "before/" area "/ours/" f \
                                                        : "peer/" area "/" names[d] "/" f
    out = out " " (has(key) ? mpx(key) : "?")
  }
  print out
}

function wine(what, ours, base, limit, goal,    o, line, ok) {
  o = "ours/" ours
  line = "| " what " | " (has(o) ? best[o] : "–") " | " (has(base) ? best[base] : "–") " | " \
         (has(o) && has(base) && best[base] > 0 ? sprintf("%.2f×", best[o] / best[base]) : "–") " | "
  if (limit > 0) {
    ok = has(o) && has(base) && best[o] / best[base] <= limit
    line = line goal " " verdict(ok)
  }
  line = line " |"
  if (before) {
    line = line " " (has("before/" ours) ? best["before/" ours] : "–") " | " \
           (has("before/" ours) && has(base) && best[base] > 0 ? sprintf("%.2f×", best["before/" ours] / best[base]) : "–") " |"
  }
  print line
}
