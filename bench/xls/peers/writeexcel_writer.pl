# The benchmark workbook written by Spreadsheet::WriteExcel.
# Usage: perl writeexcel_writer.pl <file.xls>
use strict;
use warnings;
use utf8;
use Spreadsheet::WriteExcel;

my ($rows_per_sheet, $sheets, $distinct) = (50000, 2, 20000);
my @surnames = ("Rossi", "Bianchi", "Nicolò", "D\x{2019}Amico", "Città \x{20AC}");

sub number {
    my ($g, $c) = @_;
    return $g * 1.0 if $c == 6;
    return $g * 1.5 if $c == 7;
    return $g / 7.0 if $c == 8;
    return $g * -0.01;
}

my @pool = map { "Paziente $_ " . $surnames[$_ % 5] } 0 .. $distinct - 1;
my $book = Spreadsheet::WriteExcel->new($ARGV[0]) or die "cannot create $ARGV[0]: $!";
for my $s (0 .. $sheets - 1) {
    my $sheet = $book->add_worksheet("Foglio" . ($s + 1));
    for my $r (0 .. $rows_per_sheet - 1) {
        my $g = $s * $rows_per_sheet + $r;
        for my $c (0 .. 5) {
            $sheet->write_string($r, $c, $pool[($g * 7 + $c * 3331) % $distinct]);
        }
        for my $c (6 .. 9) {
            $sheet->write_number($r, $c, number($g, $c));
        }
    }
}
$book->close() or die "cannot write $ARGV[0]";
