# The report's chart: million pixels a second per file, one bar per decoder
# and peer, on a logarithmic scale. Called by scripts/bench with
#   gnuplot -e "data='chart.dat'; out='benchmarks.png'" chart.gp
# data: a header row naming the decoders, then one row per file; "?" where a
# decoder does not read that file.
set terminal pngcairo size 1100,520 font "sans,10" noenhanced
set output out
set title "Decoding throughput, Mpx/s of CPU time (higher is better; logarithmic)"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.85 border -1
set boxwidth 0.9
set datafile missing "?"
set logscale y
set yrange [10:*]
set grid ytics
set key top left horizontal samplen 2 width -1
set xtics rotate by -20
columns = system("head -1 '" . data . "' | wc -w")
plot for [c = 2:columns] data using c:xtic(1) title columnhead(c)
