#!/usr/bin/env bash
# Writes realistic sample addresses, one per line with the fields name,
# addition line, street, postal code and city separated by "|", the same
# every time:  tools/sample_addresses.sh [COUNT]   (300 by default)
set -euo pipefail
count="${1:-300}"
first=(Anna Jörg Ömer Ülkü Änne Björn Claudia Dieter Erika Franz Gisela Heinz Ingrid Jürgen Karin
       Lothar Monika Norbert Olga Peter Renate Stefan Tanja Uwe Vera Werner Yvonne Zoë Sören Gülay)
last=(Müller Schmidt Schneider Fischer Weber Meyer Wagner Becker Schulz Hoffmann Schäfer Koch Bauer
      Richter Klein Wolf Schröder Neumann Schwarz Zimmermann Braun Krüger Hofmann Hartmann Lange
      Schmitt Werner Krause Meier Lehmann Köhler Jäger Öztürk Çelik Ånström Übel)
streets=(Hauptstraße Bahnhofstraße Gartenweg Lindenallee Schulstraße Dorfstraße Bergstraße
         Kirchplatz "Am Mühlbach" Rosenweg Goethestraße Schillerstraße)
places=("80331|München" "10115|Berlin" "20095|Hamburg" "50667|Köln" "60311|Frankfurt am Main"
        "70173|Stuttgart" "01067|Dresden" "04109|Leipzig" "90402|Nürnberg" "28195|Bremen"
        "6020|Innsbruck" "8001|Zürich")
additions=("" "" "" "c/o Firma Beck" "2. Stock" "Hinterhaus")
RANDOM=7
for ((k = 0; k < count; k++)); do
  name="${last[RANDOM % ${#last[@]}]}, ${first[RANDOM % ${#first[@]}]}"
  addition="${additions[RANDOM % ${#additions[@]}]}"
  street="${streets[RANDOM % ${#streets[@]}]} $((RANDOM % 120 + 1))"
  echo "$name|$addition|$street|${places[RANDOM % ${#places[@]}]}"
done
